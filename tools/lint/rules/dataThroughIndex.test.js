// @ts-check
import path from 'node:path';
import { ruleTesterFor } from '../testing/ruleTester.js';
import { writeFixtureTree } from '../testing/fixtureTree.js';
import rule from './dataThroughIndex.js';

const root = writeFixtureTree({
  'ui/data/index.ts': "export { patients } from './patients';\n",
  'ui/data/patients.ts': 'export const patients = [];\n',
  'ui/data/schema.sql': 'CREATE TABLE patients (id INTEGER);\n',
  'ui/data/testing/store.ts': 'export const store = {};\n',
  'ui/data/fixtures/rows.ts': 'export const rows = [];\n',
  'ui/data/bench/largePractice.ts': 'export const large = [];\n',
  'ui/settings/data/index.ts': 'export const form = 1;\n',
});

/** @type {[file: string, code: string][]} */
const allowed = [
  ['ui/patients/List.ts', "import { patients } from '../data';"],
  ['ui/patients/List.ts', "export { patients } from '../data/index';"],
  ['ui/patients/List.ts', "const data = await import('../data');"],
  ['ui/patients/List.ts', "import { form } from '../settings/data';"], // another folder called data
  ['ui/data/visits.ts', "import { patients } from './patients';"],
  ['ui/patients/List.test.ts', "import { store } from '../data/testing/store';\nvi.mock('../data/fixtures/rows');"],
  ['ui/patients/testing/patientFixture.ts', "import { rows } from '../../data/fixtures/rows';"],
  ['tools/bench/patientList.bench.ts', "import { large } from '../../ui/data/bench/largePractice';"],
];

/** @type {[file: string, code: string, internal: string[]][]} */
const refused = [
  ['ui/patients/List.ts', "import { patients } from '../data/patients';", ['ui/data/patients.ts']],
  ['ui/patients/List.ts', "import type { Patient } from '../data/patients';", ['ui/data/patients.ts']],
  ['ui/patients/List.ts', "export * from '../data/patients';", ['ui/data/patients.ts']],
  ['ui/patients/List.ts', "const { patients } = await import('../data/patients');", ['ui/data/patients.ts']],
  ['ui/patients/List.ts', "import { store } from '../data/testing/store';", ['ui/data/testing/store.ts']],
  ['ui/patients/List.ts', "import schema from '../data/schema.sql?raw';", ['ui/data/schema.sql']],
  [
    'ui/patients/List.test.ts',
    "vi.mock('../data/patients', async () => ({ ...(await vi.importActual('../data/patients')) }));",
    ['ui/data/patients.ts', 'ui/data/patients.ts'],
  ],
  ['tests/e2e/patients.test.ts', "import { patients } from '../../ui/data/patients.ts';", ['ui/data/patients.ts']],
];

ruleTesterFor(root).run('data-through-index', rule, {
  valid: allowed.map(([file, code]) => ({ filename: path.join(root, file), code })),
  invalid: refused.map(([file, code, internal]) => ({
    filename: path.join(root, file),
    code,
    errors: internal.map((module) => ({ messageId: 'internal', data: { module, index: 'ui/data/index.ts' } })),
  })),
});
