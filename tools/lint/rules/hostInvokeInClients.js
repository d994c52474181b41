// @ts-check
// Each host service has one client in the interface: the data store (ui/data/) for the database,
// and one module for each other service, listed in the `clients` option. The command names, their
// arguments and the host's errors are then read, handled and tested in one place, and the rest of
// the interface calls the client. Tests are exempt: they drive the bridge to set up the host.
import path from 'node:path';
import { isInside, isTestFile, repoRelative, repositoryRoot } from '../lib/repoPaths.js';
import { resolveImport, resolveModulePath } from '../lib/resolveImport.js';

/** @typedef {import('@typescript-eslint/types').TSESTree.Node} Node */
/** @typedef {import('@typescript-eslint/types').TSESTree.ImportDeclaration} ImportDeclaration */
/** @typedef {import('@typescript-eslint/types').TSESTree.ExportNamedDeclaration} ExportNamedDeclaration */
/** @typedef {import('@typescript-eslint/types').TSESTree.ExportAllDeclaration} ExportAllDeclaration */

const hostCalls = new Set(['invoke', 'invokeInParts', 'beginDownload']);

/**
 * The name an import or export specifier stands for in the module it comes from.
 * @param {import('@typescript-eslint/types').TSESTree.Identifier | import('@typescript-eslint/types').TSESTree.StringLiteral} name
 */
function nameOf(name) {
  return name.type === 'Identifier' ? name.name : name.value;
}

/**
 * The property a member access reads when it is known from the code alone, else null.
 * @param {Node | undefined} node
 */
function propertyRead(node) {
  if (node?.type !== 'MemberExpression') return null;
  if (!node.computed && node.property.type === 'Identifier') return node.property.name;
  if (node.property.type === 'Literal' && typeof node.property.value === 'string') return node.property.value;
  return null;
}

/** @type {import('eslint').Rule.RuleModule} */
export default {
  meta: {
    type: 'problem',
    docs: { description: 'Only the data store and the listed host clients call the host bridge' },
    schema: [
      {
        type: 'object',
        properties: { clients: { type: 'array', items: { type: 'string' }, uniqueItems: true } },
        additionalProperties: false,
      },
    ],
    messages: {
      notAClient:
        "`{{name}}` from the host bridge ({{bridge}}) is called only by the data store (ui/data/) and the host clients listed in this rule's `clients` option: each host service has one client, so its commands, arguments and errors are handled in one place. Call that client from here, or make this file its service's client in the list.",
    },
  },
  create(context) {
    const root = repositoryRoot(context);
    const file = context.physicalFilename;
    const relative = repoRelative(root, file);
    if (!relative || isTestFile(relative) || isInside(relative, 'ui/data')) return {};
    const options = /** @type {{ clients?: string[] } | undefined} */ (context.options[0]);
    if ((options?.clients ?? []).some((client) => path.posix.normalize(client) === relative)) return {};
    const bridge = resolveModulePath(path.join(root, 'ui', 'host'));
    if (!bridge) return {};
    const data = (/** @type {string} */ name) => ({ name, bridge: repoRelative(root, bridge) ?? bridge });

    /** @param {{ value: string }} source */
    const fromBridge = (source) => resolveImport(file, source.value) === bridge;

    /** @type {Record<string, (node: any) => void>} */
    const visitors = {
      /** @param {ImportDeclaration} node */
      ImportDeclaration(node) {
        if (node.importKind === 'type' || !fromBridge(node.source)) return;
        for (const specifier of node.specifiers) {
          if (specifier.type === 'ImportSpecifier') {
            const name = nameOf(specifier.imported);
            if (specifier.importKind !== 'type' && hostCalls.has(name)) context.report({ loc: specifier.loc, messageId: 'notAClient', data: data(name) });
          } else if (specifier.type === 'ImportNamespaceSpecifier') {
            // `import * as host`: each `host.invoke` is a call of the bridge.
            const declared = context.sourceCode.getDeclaredVariables(/** @type {import('estree').Node} */ (/** @type {unknown} */ (specifier)));
            for (const { identifier } of declared.flatMap((variable) => variable.references)) {
              const use = /** @type {Node} */ (/** @type {unknown} */ (identifier)).parent;
              const name = use?.type === 'MemberExpression' && use.object === /** @type {unknown} */ (identifier) ? propertyRead(use) : null;
              if (use && name !== null && hostCalls.has(name)) context.report({ loc: use.loc, messageId: 'notAClient', data: data(name) });
            }
          }
        }
      },
      // Passing the bridge's calls on is calling the host from here under another name.
      /** @param {ExportNamedDeclaration} node */
      ExportNamedDeclaration(node) {
        if (!node.source || node.exportKind === 'type' || !fromBridge(node.source)) return;
        for (const specifier of node.specifiers) {
          const name = nameOf(specifier.local);
          if (specifier.exportKind !== 'type' && hostCalls.has(name)) context.report({ loc: specifier.loc, messageId: 'notAClient', data: data(name) });
        }
      },
      /** @param {ExportAllDeclaration} node */
      ExportAllDeclaration(node) {
        if (node.exportKind !== 'type' && fromBridge(node.source)) context.report({ loc: node.loc, messageId: 'notAClient', data: data('invoke') });
      },
    };
    return visitors;
  },
};
