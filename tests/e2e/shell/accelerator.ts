// Presses a key combination in the program's main window as a person would: through the X
// server, so that the window's own accelerators (the menu's settings item) receive it.
import { execFileSync } from 'node:child_process';

export function pressInMainWindow(pid: number, display: string, keys: string): void {
  const env = { ...process.env, DISPLAY: display };
  // The main window is the program's first visible window; the ones it opens later get higher ids.
  const [main] = execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(pid)], { env })
    .toString()
    .trim()
    .split('\n')
    .filter((id) => id !== '')
    .map(Number)
    .sort((a, b) => a - b);
  if (main === undefined) throw new Error('the main window was not found on the display');
  execFileSync('xdotool', ['windowfocus', '--sync', String(main)], { env });
  execFileSync('xdotool', ['key', '--clearmodifiers', keys], { env });
}
