// One virtual display for the whole end-to-end run when none is given (DISPLAY unset): an Xvfb
// that picks a free display number itself, stopped when the run ends. With DISPLAY set (a desktop
// session, or the run already wrapped in xvfb-run) that display is used. The server does not reset
// when its last client leaves: a program starting just then would be turned away.
import { spawn, type ChildProcess } from 'node:child_process';
import type { TestProject } from 'vitest/node';

declare module 'vitest' {
  export interface ProvidedContext {
    display: string;
  }
}

export default async function setup(project: TestProject): Promise<() => Promise<void>> {
  if (process.env.DISPLAY) {
    project.provide('display', process.env.DISPLAY);
    return async () => {};
  }
  const xvfb: ChildProcess = spawn('Xvfb', ['-displayfd', '3', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp', '-noreset'], {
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
  project.provide('display', display);
  return async () => {
    if (xvfb.exitCode === null) {
      xvfb.kill('SIGTERM');
      await new Promise((resolve) => xvfb.once('exit', resolve));
    }
  };
}
