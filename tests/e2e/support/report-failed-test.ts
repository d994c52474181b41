// When a test fails, the output of the programs its file started (the host's messages and the
// pages' console) is written beside the failure, cut to its last lines: what went wrong inside the
// program is otherwise lost with the run. With SANVELORA_E2E_FAILURE_LOG set, the first failure of
// each file is also added to that file, shorter, for the test command to repeat at its end, where a
// long run's log is still read.
import { appendFileSync } from 'node:fs';
import { beforeEach } from 'vitest';
import { startedOutputs } from './launch-app';

const lastLines = 200;
const loggedLines = 40;
let logged = false;

function lastOf(output: string, count: number): string {
  const lines = output.trimEnd().split('\n');
  const cut = lines.length > count ? ` (its last ${count} of ${lines.length} lines)` : '';
  return `${cut}:\n${lines.slice(-count).join('\n') || '(none)'}`;
}

beforeEach(({ onTestFailed, task }) => {
  onTestFailed(() => {
    const outputs = startedOutputs();
    outputs.forEach(({ executable, output }, i) => {
      console.error(`--- output of program ${i + 1} of this file, ${executable}${lastOf(output, lastLines)}`);
    });
    const log = process.env.SANVELORA_E2E_FAILURE_LOG;
    if (!log || logged) return;
    logged = true;
    const shown = outputs.map(({ output }, i) => `--- program ${i + 1}${lastOf(output, loggedLines)}`).join('\n');
    appendFileSync(log, `=== ${task.file?.name ?? '?'} > ${task.name}\n${shown}\n`);
  });
});
