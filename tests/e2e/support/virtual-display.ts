// A virtual display of its own: an Xvfb that picks a free display number itself. The server does
// not reset when its last client leaves: a program starting just then would be turned away.
import { spawn, type ChildProcess } from 'node:child_process';

export interface VirtualDisplay {
  /** The display's name, such as ":99". */
  display: string;
  stop(): Promise<void>;
}

/** Starts an Xvfb whose one screen has the given size, such as "1280x1024". */
export async function startVirtualDisplay(size: string): Promise<VirtualDisplay> {
  const xvfb: ChildProcess = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', `${size}x24`, '-nolisten', 'tcp', '-noreset'], {
    stdio: ['ignore', 'ignore', 'pipe', 'pipe'],
  });
  let errors = '';
  xvfb.stderr?.on('data', (chunk: Buffer) => (errors += chunk.toString()));
  const display = await new Promise<string>((resolve, reject) => {
    let written = '';
    const timer = setTimeout(() => reject(new Error(`Xvfb did not start within 15 s: ${errors}`)), 15_000);
    xvfb.stdio[3]?.on('data', (chunk: Buffer) => {
      written += chunk.toString();
      if (written.includes('\n')) {
        clearTimeout(timer);
        resolve(`:${written.trim()}`);
      }
    });
    xvfb.on('exit', (code) => {
      clearTimeout(timer);
      reject(new Error(`Xvfb ended with status ${code}: ${errors}`));
    });
  });
  return {
    display,
    async stop() {
      if (xvfb.exitCode === null) {
        xvfb.kill('SIGTERM');
        await new Promise((resolve) => xvfb.once('exit', resolve));
      }
    },
  };
}
