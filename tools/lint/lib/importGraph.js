// @ts-check
// The import graph of the interface's production modules, and the same graph contracted to the
// folders they sit in, with their strongly connected components: two modules (or folders) in one
// component each reach the other, so neither can be understood or changed alone.
//
// The graph is read from the whole tree on disk, once per process and repository, so a finding
// does not depend on which files were handed to the linter.
import fs from 'node:fs';
import path from 'node:path';
import { parse } from '@typescript-eslint/typescript-estree';
import { moduleReferences } from './moduleReferences.js';
import { isProductionModule, repoRelative } from './repoPaths.js';
import { resolveImport } from './resolveImport.js';

/**
 * One import that makes a step of the graph.
 * @typedef {object} ImportEdge
 * @property {string} from repository-relative importing file
 * @property {number} line where it imports
 * @property {string} to repository-relative imported file
 */

/**
 * @typedef {Map<string, Map<string, ImportEdge>>} Adjacency node → next node → the first import
 *   (in file and source order) that makes that step
 */

/**
 * @typedef {object} ImportGraph
 * @property {Adjacency} modules edges between production modules
 * @property {Map<string, number>} moduleComponent module → its component's number
 * @property {Adjacency} folders edges between the folders of production modules
 * @property {Map<string, number>} folderComponent folder → its component's number
 */

/** @param {string} relative */
export function folderOf(relative) {
  return path.posix.dirname(relative);
}

/**
 * The repository-relative production modules under ui/, sorted.
 * @param {string} root
 * @returns {string[]}
 */
function productionModules(root) {
  /** @type {string[]} */
  const found = [];
  /** @param {string} folder absolute */
  const visit = (folder) => {
    for (const entry of fs.readdirSync(folder, { withFileTypes: true })) {
      if (entry.name === 'node_modules' || entry.name.startsWith('.')) continue;
      const full = path.join(folder, entry.name);
      if (entry.isDirectory()) visit(full);
      else {
        const relative = repoRelative(root, full);
        if (relative && isProductionModule(relative)) found.push(relative);
      }
    }
  };
  const ui = path.join(root, 'ui');
  if (fs.existsSync(ui)) visit(ui);
  return found.sort();
}

/**
 * @param {Adjacency} adjacency
 * @param {ImportEdge} edge
 * @param {string} from
 * @param {string} to
 */
function addEdge(adjacency, from, to, edge) {
  let next = adjacency.get(from);
  if (!next) adjacency.set(from, (next = new Map()));
  if (!next.has(to)) next.set(to, edge);
}

/**
 * Tarjan's strongly connected components, without recursion so a long chain cannot overflow the
 * stack.
 * @param {Iterable<string>} nodes
 * @param {Adjacency} adjacency
 * @returns {Map<string, number>}
 */
function components(nodes, adjacency) {
  /** @type {Map<string, number>} */
  const component = new Map();
  /** @type {Map<string, number>} */
  const index = new Map();
  /** @type {Map<string, number>} */
  const low = new Map();
  /** @type {string[]} */
  const stack = [];
  const onStack = new Set();
  let counter = 0;
  let componentCount = 0;
  for (const start of nodes) {
    if (index.has(start)) continue;
    /** @type {{ node: string, next: Iterator<string> }[]} */
    const work = [];
    const enter = (/** @type {string} */ node) => {
      index.set(node, counter);
      low.set(node, counter);
      counter += 1;
      stack.push(node);
      onStack.add(node);
      work.push({ node, next: (adjacency.get(node) ?? new Map()).keys() });
    };
    enter(start);
    while (work.length > 0) {
      const frame = work[work.length - 1];
      const step = frame.next.next();
      if (!step.done) {
        const target = step.value;
        if (!index.has(target)) enter(target);
        else if (onStack.has(target)) low.set(frame.node, Math.min(low.get(frame.node) ?? 0, index.get(target) ?? 0));
        continue;
      }
      work.pop();
      const parent = work[work.length - 1];
      if (parent) low.set(parent.node, Math.min(low.get(parent.node) ?? 0, low.get(frame.node) ?? 0));
      if (low.get(frame.node) === index.get(frame.node)) {
        let member;
        do {
          member = /** @type {string} */ (stack.pop());
          onStack.delete(member);
          component.set(member, componentCount);
        } while (member !== frame.node);
        componentCount += 1;
      }
    }
  }
  return component;
}

/**
 * The fewest steps from `start` to `goal` along the graph, both ends included; null if there is
 * no way.
 * @param {Adjacency} adjacency
 * @param {string} start
 * @param {string} goal
 * @returns {string[] | null}
 */
export function shortestPath(adjacency, start, goal) {
  /** @type {Map<string, string | null>} */
  const cameFrom = new Map([[start, null]]);
  /** @type {string[]} */
  let frontier = [start];
  while (frontier.length > 0 && !cameFrom.has(goal)) {
    /** @type {string[]} */
    const next = [];
    for (const node of frontier) {
      for (const target of adjacency.get(node)?.keys() ?? []) {
        if (cameFrom.has(target)) continue;
        cameFrom.set(target, node);
        next.push(target);
      }
    }
    frontier = next;
  }
  if (!cameFrom.has(goal)) return null;
  /** @type {string[]} */
  const way = [];
  for (let node = /** @type {string | null} */ (goal); node !== null; node = cameFrom.get(node) ?? null) way.push(node);
  return way.reverse();
}

/**
 * @param {string} root
 * @returns {ImportGraph}
 */
function buildImportGraph(root) {
  const nodes = productionModules(root);
  const isNode = new Set(nodes);
  /** @type {Adjacency} */
  const modules = new Map();
  /** @type {Adjacency} */
  const folders = new Map();
  for (const relative of nodes) {
    const file = path.join(root, relative);
    const text = fs.readFileSync(file, 'utf8');
    let program;
    try {
      program = parse(text, { jsx: relative.endsWith('.tsx'), loc: true, range: true, comment: false, tokens: false });
    } catch {
      continue; // ESLint reports the syntax error when it lints the file itself
    }
    for (const reference of moduleReferences(program, text)) {
      if (reference.kind === 'mock') continue;
      const target = resolveImport(file, reference.specifier);
      const to = target && repoRelative(root, target);
      if (!to || !isNode.has(to)) continue;
      const edge = { from: relative, line: reference.node.loc.start.line, to };
      addEdge(modules, relative, to, edge);
      if (folderOf(relative) !== folderOf(to)) addEdge(folders, folderOf(relative), folderOf(to), edge);
    }
  }
  return {
    modules,
    moduleComponent: components(nodes, modules),
    folders,
    folderComponent: components(new Set(nodes.map(folderOf)), folders),
  };
}

/** @type {Map<string, ImportGraph>} */
const graphOfRoot = new Map();

/**
 * The import graph of the repository at `root`, built on first use.
 * @param {string} root
 * @returns {ImportGraph}
 */
export function importGraph(root) {
  let graph = graphOfRoot.get(root);
  if (!graph) graphOfRoot.set(root, (graph = buildImportGraph(root)));
  return graph;
}
