// @vitest-environment jsdom
import { afterAll, expect, it } from 'vitest';
import { changeLanguage } from '.';

afterAll(() => changeLanguage('sq'));

it('names the start language in the document before any switch', () => {
  expect(document.documentElement.lang).toBe('sq');
});

it.each([
  ['en', 'en'],
  ['sq', 'sq'],
  // A code without texts of its own shows, and so names, the English ones.
  ['de', 'en'],
])('names %s in the document after a switch to it as %s', async (code, named) => {
  await changeLanguage(code);
  expect(document.documentElement.lang).toBe(named);
});
