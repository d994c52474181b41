// Opens a patient's record as a person would: from the patient list, by a click on the name.
import type { WebDriver } from 'selenium-webdriver';
import { clickTestId, hasTestId, textOf, waitForTestId } from '../shell/page';

/** Goes home and to the patient list (so that a record already open is left), clicks the name
 *  once listed, and waits until the record shows that name and has finished loading. */
export async function openRecord(driver: WebDriver, name: string): Promise<void> {
  const names = () =>
    driver.executeScript<string[]>(`return [...document.querySelectorAll('[data-testid="patient-name"]')].map((e) => e.innerText.trim())`);
  await clickTestId(driver, 'nav-sidebar-home');
  await clickTestId(driver, 'nav-sidebar-patients');
  await waitForTestId(driver, 'patient-name');
  await driver.wait(async () => (await names()).includes(name), 10_000, `${name} is not listed`);
  await driver.executeScript(
    `[...document.querySelectorAll('[data-testid="patient-name"]')].find((e) => e.innerText.trim() === arguments[0]).click()`,
    name,
  );
  await waitForTestId(driver, 'patient-detail');
  await driver.wait(async () => (await textOf(driver, 'patient-name'))?.trim() === name, 10_000, `the record of ${name}`);
  await driver.wait(async () => !(await hasTestId(driver, 'patient-detail-loading')), 10_000, 'the record is still loading');
}
