// When a test fails, the output of the programs its file started (the host's messages and the
// pages' console) is written beside the failure, cut to its last lines: what went wrong inside the
// program is otherwise lost with the run.
import { beforeEach } from 'vitest';
import { startedOutputs } from './launch-app';

const lastLines = 200;

beforeEach(({ onTestFailed }) => {
  onTestFailed(() => {
    startedOutputs().forEach(({ executable, output }, i) => {
      const lines = output.trimEnd().split('\n');
      const shown = lines.slice(-lastLines).join('\n');
      const cut = lines.length > lastLines ? ` (its last ${lastLines} of ${lines.length} lines)` : '';
      console.error(`--- output of program ${i + 1} of this file, ${executable}${cut}:\n${shown || '(none)'}`);
    });
  });
});
