import { describe, expect, it } from 'vitest';
import { amountText, formatAmount } from './formatAmount';

describe('formatAmount', () => {
  it.each([
    [37.5, '€37.5'],
    [12, '€12'],
    [12.5, '€12.5'],
    [0, '€0'],
    [10.1 + 20.2, '€30.3'],
    [0.1 + 0.2, '€0.3'],
    [-4.25, '€-4.25'],
    [-0.001, '€0'],
    [Number.NaN, '€0'],
  ])('writes %s as %s', (amount, text) => {
    expect(formatAmount(amount)).toBe(text);
  });

  it('gives the number alone for texts that carry their own euro sign', () => {
    expect(amountText(10.1 + 20.2)).toBe('30.3');
  });
});
