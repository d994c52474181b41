// Sizes the program's main window through the X server, as a window manager would: the
// automation server has no command for it.
import type { WebDriver } from 'selenium-webdriver';
import { mainWindow, xdotool } from './accelerator';

/** Gives the main window (its menu bar included) this size and waits until its page has it. */
export async function resizeMainWindow(driver: WebDriver, pid: number, display: string, width: number, height: number): Promise<void> {
  xdotool(display, ['windowsize', '--sync', mainWindow(pid, display), String(width), String(height)]);
  await driver.wait(
    async () => (await driver.executeScript<number>('return window.innerWidth')) === width,
    15_000,
    `the page did not become ${width} px wide`,
  );
}
