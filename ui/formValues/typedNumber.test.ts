import { describe, expect, it } from 'vitest';
import { readTypedNumber, typedDecimalPlaces } from './typedNumber';

describe('a number as typed', () => {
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
    ['1.000,50', undefined],
    [null, undefined],
  ])('reads %j as %s', (text, number) => {
    expect(readTypedNumber(text)).toBe(number);
  });

  it.each([
    ['12', 0],
    ['12,5', 1],
    ['12.50', 2],
    ['0,125', 3],
    ['7.', 0],
    ['abc', undefined],
  ])('counts the decimals of %j as %s', (text, places) => {
    expect(typedDecimalPlaces(text)).toBe(places);
  });
});
