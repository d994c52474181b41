// @ts-check
// Modules in a circle of imports can be neither understood, tested nor loaded one without the
// others, and the order in which their top-level code runs depends on which one is reached first.
// Type-only imports count: a circle of types still ties the modules' designs together.
import { importGraph, shortestPath } from '../lib/importGraph.js';
import { moduleReferences } from '../lib/moduleReferences.js';
import { isProductionModule, repoRelative, repositoryRoot } from '../lib/repoPaths.js';
import { resolveImport } from '../lib/resolveImport.js';

/** @type {import('eslint').Rule.RuleModule} */
export default {
  meta: {
    type: 'problem',
    docs: { description: 'No circle in the import graph of the interface modules' },
    schema: [],
    messages: {
      circle:
        'Importing {{target}} closes a circle of imports: {{circle}}. Move what the modules share into a module that imports none of them, or turn one of these imports around.',
    },
  },
  create(context) {
    const root = repositoryRoot(context);
    const file = context.physicalFilename;
    const relative = repoRelative(root, file);
    if (!relative || !isProductionModule(relative)) return {};
    return {
      Program(program) {
        const graph = importGraph(root);
        const component = graph.moduleComponent.get(relative);
        if (component === undefined) return;
        for (const reference of moduleReferences(program, context.sourceCode.text)) {
          if (reference.kind === 'mock') continue;
          const resolved = resolveImport(file, reference.specifier);
          const target = resolved && repoRelative(root, resolved);
          if (!target || graph.moduleComponent.get(target) !== component) continue;
          const back = shortestPath(graph.modules, target, relative);
          if (!back) continue; // the file on disk no longer imports this way
          context.report({
            loc: reference.node.loc,
            messageId: 'circle',
            data: { target, circle: [relative, ...back].join(' → ') },
          });
        }
      },
    };
  },
};
