// Picks an entry of the open add-service dialog by its name, as a click on it would.
import type { WebDriver } from 'selenium-webdriver';
import { waitForTestId } from '../shell/page';

/** Waits for the dialog's entries and clicks the one with that name; throws when the catalogue
 *  offers none. */
export async function pickFromCatalogue(driver: WebDriver, name: string): Promise<void> {
  await waitForTestId(driver, 'add-service-option');
  const picked = await driver.executeScript<boolean>(
    `const option = [...document.querySelectorAll('[data-testid="add-service-option"]')]
       .find((o) => o.querySelector('[data-testid="add-service-name"]').textContent === arguments[0]);
     option?.click();
     return option !== undefined;`,
    name,
  );
  if (!picked) throw new Error(`the catalogue offers no ${name}`);
}
