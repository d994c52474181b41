// Sizes the program's windows through the X server, as a window manager would: the automation
// server has no command for it.
import type { WebDriver } from 'selenium-webdriver';
import { mainWindow, xdotool } from './accelerator';

/** Gives the X window `window` (its menu bar included) this size and waits until the page the
 *  driver is in has taken it: the window's size is the page's outer size, and the page is as wide
 *  and, under the menu bar, less high. */
export async function resizeWindow(driver: WebDriver, display: string, window: string, width: number, height: number): Promise<void> {
  xdotool(display, ['windowsize', '--sync', window, String(width), String(height)]);
  await driver.wait(
    async () => (await driver.executeScript<string>('return [outerWidth, outerHeight, innerWidth].join()')) === `${width},${height},${width}`,
    15_000,
    `the window did not take the size ${width} × ${height}`,
  );
}

/** Gives the main window this size and waits until its page has it. */
export async function resizeMainWindow(driver: WebDriver, pid: number, display: string, width: number, height: number): Promise<void> {
  await resizeWindow(driver, display, mainWindow(pid, display), width, height);
}
