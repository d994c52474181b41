// @ts-check
// Where a file sits in the repository, and what kind of file that makes it, for the project's own
// lint rules. Every path these rules compare is repository-relative with forward slashes.
import path from 'node:path';
import { fileURLToPath } from 'node:url';

/** The repository this copy of the rules lives in: tools/lint/lib/ is three levels below it. */
const ownRepository = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..', '..');

/**
 * The repository root the config names in `settings.sanvelora.root` (the rule tests point it at
 * a fixture tree), else the repository these rules live in.
 * @param {import('eslint').Rule.RuleContext} context
 * @returns {string}
 */
export function repositoryRoot(context) {
  const settings = /** @type {{ sanvelora?: { root?: string } }} */ (context.settings);
  return settings.sanvelora?.root ?? ownRepository;
}

/**
 * The file's path from the repository root with forward slashes; null for a file outside it.
 * @param {string} root
 * @param {string} file absolute
 * @returns {string | null}
 */
export function repoRelative(root, file) {
  const relative = path.relative(root, file);
  if (relative === '' || relative.startsWith('..') || path.isAbsolute(relative)) return null;
  return relative.split(path.sep).join('/');
}

/**
 * Whether the repository-relative path lies inside the folder (given without a trailing slash).
 * @param {string} relative
 * @param {string} folder
 */
export function isInside(relative, folder) {
  return relative.startsWith(`${folder}/`);
}

const testFolderNames = new Set(['testing', 'bench', 'fixtures']);
const testTrees = ['ui/testSupport', 'tests', 'tools/bench'];

/**
 * A test, or a file only tests use: its imports say nothing about the program's design.
 * @param {string} relative
 */
export function isTestFile(relative) {
  const parts = relative.split('/');
  const name = parts[parts.length - 1];
  if (/\.test\.tsx?$/.test(name)) return true;
  if (parts.slice(0, -1).some((folder) => testFolderNames.has(folder))) return true;
  return testTrees.some((tree) => isInside(relative, tree));
}

/**
 * A module of the interface program itself: TypeScript under ui/ that is no test file and no
 * declaration file.
 * @param {string} relative
 */
export function isProductionModule(relative) {
  return isInside(relative, 'ui') && /\.tsx?$/.test(relative) && !relative.endsWith('.d.ts') && !isTestFile(relative);
}
