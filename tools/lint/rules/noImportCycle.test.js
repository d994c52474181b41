// @ts-check
import path from 'node:path';
import { cycleTree, textOf } from '../testing/cycleTree.js';
import { ruleTesterFor } from '../testing/ruleTester.js';
import { writeFixtureTree } from '../testing/fixtureTree.js';
import rule from './noImportCycle.js';

const root = writeFixtureTree(cycleTree);

/** Each file of the tree with a circle through it: the circle that each of its imports closes, in order. */
/** @type {Record<string, string[]>} */
const circles = {
  'ui/ring/a.ts': ['a → b → c → a'],
  'ui/ring/b.ts': ['b → c → a → b', 'b → d → e → c → a → b'],
  'ui/ring/c.ts': ['c → a → b → c'],
  'ui/ring/d.ts': ['d → e → c → a → b → d'],
  'ui/ring/e.ts': ['e → c → a → b → d → e'],
  'ui/shapes/x.ts': ['x → y → x', 'x → z → x'],
  'ui/shapes/y.ts': ['y → x → y'],
  'ui/shapes/z.ts': ['z → x → z'],
  'ui/lazy/p.ts': ['p → q → p'],
  'ui/lazy/q.ts': ['q → p → q'],
};

/** 'a → b' in folder ui/ring, spelled out as the message does. */
const spelled = (/** @type {string} */ file, /** @type {string} */ circle) =>
  circle
    .split(' → ')
    .map((name) => `${path.posix.dirname(file)}/${name}.ts`)
    .join(' → ');

ruleTesterFor(root).run('no-import-cycle', rule, {
  valid: Object.keys(cycleTree)
    .filter((file) => file.endsWith('.ts') && !(file in circles))
    .map((file) => ({ filename: path.join(root, file), code: textOf(file) })),
  invalid: Object.entries(circles).map(([file, expected]) => ({
    filename: path.join(root, file),
    code: textOf(file),
    errors: expected.map((circle) => {
      const way = spelled(file, circle).split(' → ');
      return { messageId: 'circle', data: { target: way[1], circle: way.join(' → ') } };
    }),
  })),
});
