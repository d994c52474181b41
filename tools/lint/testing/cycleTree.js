// @ts-check
// The tree both cycle rules are tested on. Each line of each file is one import, so a finding's
// line is the import's place in the list.

/** @type {Record<string, string>} */
export const cycleTree = {
  // A circle of three modules, with a longer way back through d and e beside it.
  'ui/ring/a.ts': "import { b } from './b';\nexport const a = 1;\n",
  'ui/ring/b.ts': "import { c } from './c';\nimport { d } from './d';\nexport const b = 1;\n",
  'ui/ring/c.ts': "import { a } from './a';\nexport const c = 1;\n",
  'ui/ring/d.ts': "import { e } from './e';\nexport const d = 1;\n",
  'ui/ring/e.ts': "import { c } from './c';\nexport const e = 1;\n",
  // Types alone, imported, re-exported and named in place.
  'ui/shapes/x.ts': "import type { Y } from './y';\nexport type X = { y?: Y; z?: import('./z').Z };\n",
  'ui/shapes/y.ts': "export type { X as Y } from './x';\n",
  'ui/shapes/z.ts': "export type Z = { x: import('./x').X };\n",
  // Closed by a module loaded when first needed.
  'ui/lazy/p.ts': "export const load = () => import('./q');\n",
  'ui/lazy/q.ts': "import { load } from './p';\nexport const q = load;\n",
  // Two folders that need each other, though no module is in a circle.
  'ui/left/l.ts': "import { r } from '../right/r';\nexport const l = r;\n",
  'ui/left/l2.ts': 'export const l2 = 1;\n',
  'ui/right/r.ts': 'export const r = 1;\n',
  'ui/right/r2.ts': "import { l2 } from '../left/l2';\nexport const r2 = l2;\n",
  // A test and a test helper import the module that imports their folder: neither counts.
  'ui/up/u.ts': 'export const u = 1;\n',
  'ui/up/u.test.ts': "import { d } from '../down/d';\nimport { u } from './u';\n",
  'ui/up/testing/fakeDown.ts': "import { d } from '../../down/d';\nexport const fake = d;\n",
  'ui/down/d.ts': "import { u } from '../up/u';\nimport { fake } from '../up/testing/fakeDown';\nexport const d = u + fake;\n",
  // No circle: a folder, its subfolder and a shared folder reached through its index, with
  // assets that are leaves.
  'ui/tree/root.ts': "import { leaf } from './leaf';\nimport { deep } from './sub/deep';\nimport './root.css';\nimport logo from './logo.png?url';\n",
  'ui/tree/leaf.ts': "import { util } from '../shared';\nexport const leaf = util;\n",
  'ui/tree/root.css': 'a {}\n',
  'ui/tree/logo.png': '',
  'ui/tree/sub/deep.ts': "import { util } from '../../shared/index';\nexport const deep = util;\n",
  'ui/shared/index.ts': "import text from './words.json';\nexport const util = text;\n",
  'ui/shared/words.json': '{}\n',
};

/** The tree's own text of a file, as the cases lint it. */
export const textOf = (/** @type {string} */ file) => cycleTree[file];
