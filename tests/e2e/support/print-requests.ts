// The requests the print stand-ins write to the webview's console, one JSON line each with a
// `document` member, read from the browser log.
import type { WebDriver } from 'selenium-webdriver';

/** The request lines written since the last look (reading the log empties it). */
export async function printRequests(driver: WebDriver): Promise<Array<Record<string, unknown>>> {
  const entries = await driver.manage().logs().get('browser');
  return entries.flatMap((entry) => {
    try {
      const value: unknown = JSON.parse(entry.message);
      return value !== null && typeof value === 'object' && 'document' in value ? [value as Record<string, unknown>] : [];
    } catch {
      return [];
    }
  });
}
