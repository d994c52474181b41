// Types into a text box of the page as a person's edit would reach it: the box's own value setter
// (the one React watches) given the text, then an input event sent.
import type { WebDriver } from 'selenium-webdriver';
import { waitForTestId } from '../shell/page';

export async function setInput(driver: WebDriver, id: string, text: string): Promise<void> {
  await waitForTestId(driver, id);
  await driver.executeScript(
    `const input = document.querySelector('[data-testid="${id}"]');
     Object.getOwnPropertyDescriptor(Object.getPrototypeOf(input), 'value').set.call(input, arguments[0]);
     input.dispatchEvent(new Event('input', { bubbles: true }));`,
    text,
  );
}
