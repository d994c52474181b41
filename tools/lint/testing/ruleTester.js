// @ts-check
// ESLint's RuleTester, reporting through node:test, with the TypeScript parser and the rules'
// repository root set to a fixture tree.
import { describe, it } from 'node:test';
import { RuleTester } from 'eslint';
import tseslint from 'typescript-eslint';

RuleTester.describe = describe;
RuleTester.it = it;
RuleTester.itOnly = it.only;

/** @param {string} root */
export function ruleTesterFor(root) {
  return new RuleTester({
    languageOptions: { parser: tseslint.parser },
    settings: { sanvelora: { root } },
  });
}
