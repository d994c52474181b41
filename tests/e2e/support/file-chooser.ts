// Answers the program's file-open dialog as a person would: finds the dialog's window on the
// display (the program's one new visible window), then Ctrl+L, the file's path and Return, typed
// through the X server.
import { execFileSync } from 'node:child_process';
import { sleep } from '../shell/page';

function xdotool(display: string, args: string[]): string {
  try {
    return execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: display }, encoding: 'utf8' }).trim();
  } catch (error) {
    // `search` exits with 1 when it finds nothing.
    if ((error as { status?: number }).status === 1 && args[0] === 'search') return '';
    throw error;
  }
}

function visibleWindows(pid: number, display: string): string[] {
  return xdotool(display, ['search', '--onlyvisible', '--pid', String(pid)]).split('\n').filter(Boolean);
}

async function waitFor<T>(what: string, timeoutMs: number, probe: () => T | undefined): Promise<T> {
  const deadline = Date.now() + timeoutMs;
  for (;;) {
    const found = probe();
    if (found !== undefined) return found;
    if (Date.now() > deadline) throw new Error(`${what} within ${timeoutMs} ms`);
    await sleep(100);
  }
}

/** Runs `open`, which makes the program show its file-open dialog, and chooses `file` in it;
 *  resolves once the dialog has gone. Keys sent before the dialog takes them are lost, so the
 *  typing is repeated (over the whole entry) while the dialog stays. */
export async function chooseFile(pid: number, display: string, open: () => Promise<void>, file: string): Promise<void> {
  const before = new Set(visibleWindows(pid, display));
  await open();
  const dialog = await waitFor('no file dialog appeared', 20_000, () => visibleWindows(pid, display).find((id) => !before.has(id)));
  const gone = () => (visibleWindows(pid, display).includes(dialog) ? undefined : true);
  for (let attempt = 1; ; attempt++) {
    await sleep(500);
    xdotool(display, ['windowfocus', '--sync', dialog]);
    xdotool(display, ['key', '--clearmodifiers', 'ctrl+l']);
    await sleep(200);
    xdotool(display, ['key', '--clearmodifiers', 'ctrl+a']);
    xdotool(display, ['type', '--delay', '10', file]);
    await sleep(200);
    xdotool(display, ['key', 'Return']);
    try {
      await waitFor('the file dialog did not close', 8_000, gone);
      return;
    } catch (error) {
      if (attempt === 3) throw error;
    }
  }
}
