import { describe, expect, it } from 'vitest';
import { formatEuro } from './formatEuro';

describe('an amount in euro', () => {
  it.each([
    [12, '€12.00'],
    [12.5, '€12.50'],
    [0.125, '€0.13'], // an exact binary tie rounds away from zero
    [1.005, '€1.00'], // just below the tie in binary
    [-3, '€-3.00'],
    [1234567.891, '€1234567.89'],
    [0.1 + 0.2, '€0.30'],
  ])('%s is written %s', (amount, text) => {
    expect(formatEuro(amount)).toBe(text);
  });
});
