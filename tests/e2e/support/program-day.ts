// A day as the program's clock and zone see it, as the grid's slot ids name it (YYYY-MM-DD).
import type { WebDriver } from 'selenium-webdriver';

/** The day `offset` days from today (1: tomorrow). */
export function programDay(driver: WebDriver, offset: number): Promise<string> {
  return driver.executeScript<string>(
    `const d = new Date();
     d.setDate(d.getDate() + arguments[0]);
     const pad = (n) => String(n).padStart(2, '0');
     return d.getFullYear() + '-' + pad(d.getMonth() + 1) + '-' + pad(d.getDate());`,
    offset,
  );
}
