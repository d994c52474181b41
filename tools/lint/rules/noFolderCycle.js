// @ts-check
// The interface's folders are its parts; when two folders import each other, directly or by way
// of others, neither part can be read, moved or replaced alone. Each folder is a part of its own,
// so a folder and its subfolder must not import each other either.
import { folderOf, importGraph, shortestPath } from '../lib/importGraph.js';
import { moduleReferences } from '../lib/moduleReferences.js';
import { isProductionModule, repoRelative, repositoryRoot } from '../lib/repoPaths.js';
import { resolveImport } from '../lib/resolveImport.js';

/** @type {import('eslint').Rule.RuleModule} */
export default {
  meta: {
    type: 'problem',
    docs: { description: 'No circle among the folders of the interface modules' },
    schema: [],
    messages: {
      circle:
        'Importing {{target}} closes a circle of folders: {{circle}}, by {{steps}}. Move what the folders share into one that imports neither, or turn one of these imports around.',
    },
  },
  create(context) {
    const root = repositoryRoot(context);
    const file = context.physicalFilename;
    const relative = repoRelative(root, file);
    if (!relative || !isProductionModule(relative)) return {};
    const folder = folderOf(relative);
    return {
      Program(program) {
        const graph = importGraph(root);
        const component = graph.folderComponent.get(folder);
        if (component === undefined) return;
        for (const reference of moduleReferences(program, context.sourceCode.text)) {
          if (reference.kind === 'mock') continue;
          const resolved = resolveImport(file, reference.specifier);
          const target = resolved && repoRelative(root, resolved);
          if (!target || !graph.moduleComponent.has(target)) continue;
          const targetFolder = folderOf(target);
          if (targetFolder === folder || graph.folderComponent.get(targetFolder) !== component) continue;
          const back = shortestPath(graph.folders, targetFolder, folder);
          if (!back) continue;
          const steps = [`${relative}:${reference.node.loc.start.line} → ${target}`];
          for (let i = 0; i + 1 < back.length; i += 1) {
            const edge = graph.folders.get(back[i])?.get(back[i + 1]);
            if (edge) steps.push(`${edge.from}:${edge.line} → ${edge.to}`);
          }
          context.report({
            loc: reference.node.loc,
            messageId: 'circle',
            data: { target, circle: [folder, ...back].join(' → '), steps: steps.join(', ') },
          });
        }
      },
    };
  },
};
