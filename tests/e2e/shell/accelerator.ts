// Presses keys and clicks in the program's main window as a person would: through the X server,
// so that the window's own accelerators (the menu's settings item) receive the keys and the page
// takes a click as the user's own gesture (which a clipboard write needs).
import { execFileSync } from 'node:child_process';

export function xdotool(display: string, args: string[]): string {
  return execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: display } }).toString().trim();
}

/** The program's visible windows on the display, by their X ids; none when it shows none yet. */
export function programWindows(pid: number, display: string): string[] {
  try {
    return xdotool(display, ['search', '--onlyvisible', '--pid', String(pid)]).split('\n').filter((id) => id !== '');
  } catch (error) {
    // `search` exits with 1 when it finds nothing.
    if ((error as { status?: number }).status === 1) return [];
    throw error;
  }
}

/** The main window: the program's first visible window; the ones it opens later get higher ids. */
export function mainWindow(pid: number, display: string): string {
  const [main] = programWindows(pid, display)
    .map(Number)
    .sort((a, b) => a - b);
  if (main === undefined) throw new Error('the main window was not found on the display');
  return String(main);
}

export function pressInMainWindow(pid: number, display: string, keys: string): void {
  const main = mainWindow(pid, display);
  xdotool(display, ['windowfocus', '--sync', main]);
  xdotool(display, ['key', '--clearmodifiers', keys]);
}

/** Presses `keys` (X key names) one after another in `window`, `delayMs` apart, as a person
 *  pressing a key twice or holding it would. */
export function pressKeysInWindow(display: string, window: string, keys: string[], delayMs: number): void {
  xdotool(display, ['windowfocus', '--sync', window]);
  xdotool(display, ['key', '--clearmodifiers', '--delay', String(delayMs), ...keys]);
}

/** The program's visible window whose title is `title`: the last one opened, when there are more. */
export function windowTitled(pid: number, display: string, title: string): string {
  const ids = xdotool(display, ['search', '--onlyvisible', '--pid', String(pid), '--name', `^${title}$`]).split('\n');
  const last = ids.filter((id) => id !== '').at(-1);
  if (last === undefined) throw new Error(`no window titled ${title}`);
  return last;
}

/** Real clicks of the left button: how many, and the pause between two of them. */
export interface Clicks {
  count: number;
  delayMs: number;
}

const ONE_CLICK: Clicks = { count: 1, delayMs: 0 };

/** Clicks the point (x, y) of a window's page, given in the page's own coordinates. The menu bar
 *  sits above the page, so the page starts where the window's height exceeds the page's
 *  (`pageHeight`, the page's window.innerHeight). */
export function clickInWindow(display: string, window: string, x: number, y: number, pageHeight: number, clicks = ONE_CLICK): void {
  const geometry = xdotool(display, ['getwindowgeometry', '--shell', window]);
  const windowHeight = Number(/HEIGHT=(\d+)/.exec(geometry)?.[1]);
  const top = windowHeight - pageHeight;
  xdotool(display, ['windowfocus', '--sync', window]);
  xdotool(display, ['mousemove', '--window', window, '--sync', String(Math.round(x)), String(Math.round(y + top))]);
  xdotool(display, ['click', '--repeat', String(clicks.count), '--delay', String(clicks.delayMs), '1']);
}

/** Clicks the point (x, y) of the main window's page (see clickInWindow). */
export function clickInMainWindow(pid: number, display: string, x: number, y: number, pageHeight: number, clicks = ONE_CLICK): void {
  clickInWindow(display, mainWindow(pid, display), x, y, pageHeight, clicks);
}
