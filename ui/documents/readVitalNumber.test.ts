import { expect, it } from 'vitest';
import { readVitalNumber } from './readVitalNumber';

it.each([
  ['36.50', 36.5],
  ['36,6', 36.6],
  ['072', 72],
  [' 98 ', 98],
  ['0', 0],
  ['.5', 0.5],
  ['37.', 37],
  ['', undefined],
  ['.', undefined],
  [',', undefined],
  ['1,2,3', undefined],
  ['36.6.1', undefined],
  ['high', undefined],
  ['0x10', undefined],
  ['1e3', undefined],
  ['36 6', undefined],
  [null, undefined],
])('reads the vital sign %j as %s', (text, number) => {
  expect(readVitalNumber(text)).toBe(number);
});
