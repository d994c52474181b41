// @ts-check
// The data store's index is its whole public surface: code outside ui/data/ that reaches past it
// ties itself to how the store is arranged inside, and the store can no longer be rearranged
// without touching its users. Tests may also use the store's test helpers, fixtures and
// benchmark data.
import path from 'node:path';
import { moduleReferences } from '../lib/moduleReferences.js';
import { isInside, isTestFile, repoRelative, repositoryRoot } from '../lib/repoPaths.js';
import { resolveImport, resolveModulePath } from '../lib/resolveImport.js';

const store = 'ui/data';
const openToTests = ['ui/data/testing', 'ui/data/fixtures', 'ui/data/bench'];

/** @type {import('eslint').Rule.RuleModule} */
export default {
  meta: {
    type: 'problem',
    docs: { description: 'Code outside ui/data/ imports the data store only through its index, ui/data/index.ts' },
    schema: [],
    messages: {
      internal:
        '{{module}} is internal to the data store: import it through ui/data (its index, {{index}}), exporting it there if other parts of the interface need it.',
    },
  },
  create(context) {
    const root = repositoryRoot(context);
    const file = context.physicalFilename;
    const relative = repoRelative(root, file);
    if (!relative || isInside(relative, store)) return {};
    const test = isTestFile(relative);
    const indexFile = resolveModulePath(path.join(root, store));
    const index = indexFile && repoRelative(root, indexFile);
    return {
      Program(program) {
        for (const reference of moduleReferences(program, context.sourceCode.text)) {
          const target = resolveImport(file, reference.specifier);
          const module = target && repoRelative(root, target);
          if (!module || !isInside(module, store) || module === index) continue;
          if (test && openToTests.some((folder) => isInside(module, folder))) continue;
          context.report({ loc: reference.node.loc, messageId: 'internal', data: { module, index: index ?? `${store}/index.ts` } });
        }
      },
    };
  },
};
