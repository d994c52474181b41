// One virtual display for the whole end-to-end run when none is given (DISPLAY unset), stopped
// when the run ends. With DISPLAY set (a desktop session, or the run already wrapped in xvfb-run)
// that display is used.
import type { TestProject } from 'vitest/node';
import { startVirtualDisplay } from './virtual-display';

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
  const xvfb = await startVirtualDisplay('1280x1024');
  project.provide('display', xvfb.display);
  return () => xvfb.stop();
}
