// @ts-check
import path from 'node:path';
import { cycleTree, textOf } from '../testing/cycleTree.js';
import { ruleTesterFor } from '../testing/ruleTester.js';
import { writeFixtureTree } from '../testing/fixtureTree.js';
import rule from './noFolderCycle.js';

const root = writeFixtureTree(cycleTree);

/** @type {{ file: string, line: number, target: string, circle: string, steps: string }[]} */
const findings = [
  {
    file: 'ui/left/l.ts',
    line: 1,
    target: 'ui/right/r.ts',
    circle: 'ui/left → ui/right → ui/left',
    steps: 'ui/left/l.ts:1 → ui/right/r.ts, ui/right/r2.ts:1 → ui/left/l2.ts',
  },
  {
    file: 'ui/right/r2.ts',
    line: 1,
    target: 'ui/left/l2.ts',
    circle: 'ui/right → ui/left → ui/right',
    steps: 'ui/right/r2.ts:1 → ui/left/l2.ts, ui/left/l.ts:1 → ui/right/r.ts',
  },
];

const withFindings = new Set(findings.map(({ file }) => file));

// Module circles inside one folder are no folder circle; neither are the test's and the helper's
// imports, nor a folder and its subfolder that import one way.
ruleTesterFor(root).run('no-folder-cycle', rule, {
  valid: Object.keys(cycleTree)
    .filter((file) => file.endsWith('.ts') && !withFindings.has(file))
    .map((file) => ({ filename: path.join(root, file), code: textOf(file) })),
  invalid: findings.map(({ file, line, target, circle, steps }) => ({
    filename: path.join(root, file),
    code: textOf(file),
    errors: [{ messageId: 'circle', line, data: { target, circle, steps } }],
  })),
});
