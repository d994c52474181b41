// @ts-check
// Every place a file names another module by a literal path: the edges of the import graph and
// what the path rules check. Works on the ESTree of ESLint's TypeScript parser and of
// typescript-estree alike.

/** @typedef {import('@typescript-eslint/types').TSESTree.Node} Node */
/** @typedef {import('@typescript-eslint/types').TSESTree.Program} Program */

/**
 * @typedef {object} ModuleReference
 * @property {string} specifier the path as written
 * @property {Node} node the string that names it, where a finding about it is reported
 * @property {'static' | 'dynamic' | 'mock'} kind an import or re-export, type-only ones and
 *   `import('…')` types included; an `import()`; a vitest call that names a module to mock or to
 *   load as it is
 */

const vitestModuleCalls = new Set(['mock', 'doMock', 'unmock', 'doUnmock', 'importActual', 'importMock']);

/**
 * The string a literal or an expression-free template literal holds, else null.
 * @param {Node | null | undefined} node
 * @returns {string | null}
 */
function literalText(node) {
  if (!node) return null;
  if (node.type === 'Literal' && typeof node.value === 'string') return node.value;
  if (node.type === 'TemplateLiteral' && node.expressions.length === 0) return node.quasis[0].value.cooked ?? null;
  return null;
}

/**
 * @param {Node} statement
 * @param {ModuleReference[]} found
 */
function staticReference(statement, found) {
  switch (statement.type) {
    case 'ImportDeclaration':
    case 'ExportAllDeclaration':
      found.push({ specifier: statement.source.value, node: statement.source, kind: 'static' });
      break;
    case 'ExportNamedDeclaration':
      if (statement.source) found.push({ specifier: statement.source.value, node: statement.source, kind: 'static' });
      break;
  }
}

/**
 * @param {Node} node
 * @param {ModuleReference[]} found
 */
function expressionReference(node, found) {
  if (node.type === 'ImportExpression') {
    const specifier = literalText(node.source);
    if (specifier !== null) found.push({ specifier, node: node.source, kind: 'dynamic' });
  } else if (node.type === 'TSImportType') {
    // `import('./x').Shape` in a type: a type-only import written in place.
    const argument = node.argument;
    const literal = argument.type === 'TSLiteralType' ? argument.literal : null;
    const specifier = literal && literal.type === 'Literal' ? literalText(literal) : null;
    if (literal && specifier !== null) found.push({ specifier, node: literal, kind: 'static' });
  } else if (
    node.type === 'CallExpression' &&
    node.callee.type === 'MemberExpression' &&
    node.callee.object.type === 'Identifier' &&
    node.callee.object.name === 'vi' &&
    node.callee.property.type === 'Identifier' &&
    vitestModuleCalls.has(node.callee.property.name)
  ) {
    const first = node.arguments[0];
    const specifier = first && first.type !== 'SpreadElement' ? literalText(first) : null;
    if (first && specifier !== null) found.push({ specifier, node: first, kind: 'mock' });
  }
}

const skippedKeys = new Set(['parent', 'loc', 'range', 'tokens', 'comments']);

/**
 * Calls `visit` on the node and every node below it.
 * @param {Node} node
 * @param {(node: Node) => void} visit
 */
function walk(node, visit) {
  visit(node);
  const fields = /** @type {Record<string, unknown>} */ (/** @type {unknown} */ (node));
  for (const key in fields) {
    if (skippedKeys.has(key)) continue;
    const value = fields[key];
    if (Array.isArray(value)) {
      for (const item of value) if (item && typeof item.type === 'string') walk(item, visit);
    } else if (value && typeof value === 'object' && typeof (/** @type {{ type?: unknown }} */ (value).type) === 'string') {
      walk(/** @type {Node} */ (value), visit);
    }
  }
}

/** @type {WeakMap<Program, ModuleReference[]>} */
const referencesOfProgram = new WeakMap();

/**
 * The module references of a parsed file, in source order. Remembered per tree, since all four
 * rules ask for the same file's.
 * @param {Program | import('estree').Program} tree ESLint's or typescript-estree's
 * @param {string} text the file's source, to skip the walk through every expression when no
 *   `import(`, `import('…')` type or `vi.` call can be in it
 * @returns {ModuleReference[]}
 */
export function moduleReferences(tree, text) {
  const program = /** @type {Program} */ (tree);
  const known = referencesOfProgram.get(program);
  if (known) return known;
  /** @type {ModuleReference[]} */
  const found = [];
  const lookInsideExpressions = /\bimport\s*\(|\bvi\s*\./.test(text);
  for (const statement of program.body) {
    staticReference(statement, found);
    if (lookInsideExpressions) walk(statement, (node) => expressionReference(node, found));
  }
  referencesOfProgram.set(program, found);
  return found;
}
