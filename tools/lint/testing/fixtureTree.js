// @ts-check
// A small repository written to a temporary folder for the rule tests, removed when the test file
// ends. The cycle rules read the whole tree from disk, so their cases need real files.
import fs from 'node:fs';
import os from 'node:os';
import path from 'node:path';
import { after } from 'node:test';

/**
 * Writes each repository-relative path with its text; answers the tree's root.
 * @param {Record<string, string>} files
 * @returns {string}
 */
export function writeFixtureTree(files) {
  const root = fs.mkdtempSync(path.join(os.tmpdir(), 'sanvelora-lint-'));
  for (const [relative, text] of Object.entries(files)) {
    const file = path.join(root, relative);
    fs.mkdirSync(path.dirname(file), { recursive: true });
    fs.writeFileSync(file, text);
  }
  after(() => fs.rmSync(root, { recursive: true, force: true }));
  return root;
}
