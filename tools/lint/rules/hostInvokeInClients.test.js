// @ts-check
import path from 'node:path';
import { describe } from 'node:test';
import { ruleTesterFor } from '../testing/ruleTester.js';
import { writeFixtureTree } from '../testing/fixtureTree.js';
import rule from './hostInvokeInClients.js';

const bridge = 'export function invoke() {}\nexport function invokeInParts() {}\nexport function listen() {}\n';
const options = [{ clients: ['ui/online/mapsClient.ts'] }];

describe('the bridge at ui/host.ts', () => {
  const root = writeFixtureTree({ 'ui/host.ts': bridge, 'ui/shell/host.ts': 'export function invoke() {}\n' });

  /** @type {[file: string, code: string][]} */
  const allowed = [
    ['ui/online/mapsClient.ts', "import { invoke } from '../host';"],
    ['ui/data/connection.ts', "import { invoke, invokeInParts } from '../host';"],
    ['ui/data/bench/setup.ts', "import { invoke } from '../../host';"],
    ['ui/shell/App.test.ts', "import { invoke } from '../host';"],
    ['tests/e2e/support/window.ts', "import { invoke } from '../../../ui/host';"],
    ['ui/shell/useHostEvent.ts', "import { listen } from '../host';\nimport * as host from '../host';\nhost.listen('x');"],
    ['ui/shell/Prompt.ts', "import { invoke } from './host';"], // a module of the same name is not the bridge
    ['ui/shell/Prompt.ts', "import type { invoke } from '../host';"],
  ];

  /** @type {[file: string, code: string, calls: string[]][]} */
  const refused = [
    ['ui/shell/Prompt.ts', "import { invoke } from '../host';", ['invoke']],
    ['ui/shell/Prompt.ts', "import { listen, invokeInParts as parts } from '../host.ts';", ['invokeInParts']],
    ['ui/shell/Prompt.ts', "import * as host from '../host';\nhost.invoke('a');\nhost['invokeInParts']('b');\nhost.listen('c');", ['invoke', 'invokeInParts']],
    ['ui/shell/Prompt.ts', "export { invoke as call } from '../host';", ['invoke']],
    ['ui/online/Consent.ts', "import { invoke } from '../host';", ['invoke']],
  ];

  ruleTesterFor(root).run('host-invoke-in-clients', rule, {
    valid: allowed.map(([file, code]) => ({ filename: path.join(root, file), code, options })),
    invalid: refused.map(([file, code, calls]) => ({
      filename: path.join(root, file),
      code,
      options,
      errors: calls.map((name) => ({ messageId: 'notAClient', data: { name, bridge: 'ui/host.ts' } })),
    })),
  });
});

describe('the bridge moved to ui/host/index.ts', () => {
  const root = writeFixtureTree({ 'ui/host/index.ts': bridge });
  ruleTesterFor(root).run('host-invoke-in-clients', rule, {
    valid: [{ filename: path.join(root, 'ui/online/mapsClient.ts'), code: "import { invoke } from '../host';", options }],
    invalid: ["import { invoke } from '../host';", "import { invoke } from '../host/index';"].map((code) => ({
      filename: path.join(root, 'ui/shell/Prompt.ts'),
      code,
      options,
      errors: [{ messageId: 'notAClient', data: { name: 'invoke', bridge: 'ui/host/index.ts' } }],
    })),
  });
});
