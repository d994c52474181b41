// @ts-check
// Finds the file a relative import names, the way the interface's bundler does for the forms this
// project writes: the path itself, then with .ts or .tsx, then as a folder with an index.
import fs from 'node:fs';
import path from 'node:path';

/** @type {Map<string, boolean>} */
const fileSeen = new Map();

/** @param {string} candidate */
function isFile(candidate) {
  let known = fileSeen.get(candidate);
  if (known === undefined) {
    known = fs.statSync(candidate, { throwIfNoEntry: false })?.isFile() ?? false;
    fileSeen.set(candidate, known);
  }
  return known;
}

/**
 * The file a module path without its extension stands for, or null.
 * @param {string} base absolute
 * @returns {string | null}
 */
export function resolveModulePath(base) {
  const candidates = [base, `${base}.ts`, `${base}.tsx`, path.join(base, 'index.ts'), path.join(base, 'index.tsx')];
  // An ESM-style `./x.js` that means the TypeScript source next to it.
  const script = /\.jsx?$/.exec(base);
  if (script) candidates.push(base.slice(0, script.index) + '.ts', base.slice(0, script.index) + '.tsx');
  return candidates.find(isFile) ?? null;
}

/**
 * The absolute path of the file a relative specifier in `fromFile` names; null for a package
 * import or a path that names no file. A `?url` or `?raw` suffix asks the bundler for another
 * form of the same file, so it is dropped.
 * @param {string} fromFile absolute
 * @param {string} specifier
 * @returns {string | null}
 */
export function resolveImport(fromFile, specifier) {
  if (!/^\.\.?(\/|$)/.test(specifier)) return null;
  const bare = specifier.replace(/[?#].*$/, '');
  return resolveModulePath(path.resolve(path.dirname(fromFile), bare));
}
