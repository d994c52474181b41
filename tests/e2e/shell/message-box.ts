import { until, type WebDriver } from 'selenium-webdriver';

/** Waits for the program's blocking message box, reads its text and closes it with OK. */
export async function acceptMessageBox(driver: WebDriver, ms = 20_000): Promise<string> {
  await driver.wait(until.alertIsPresent(), ms, 'no message box');
  const alert = await driver.switchTo().alert();
  const text = await alert.getText();
  await alert.accept();
  return text;
}
