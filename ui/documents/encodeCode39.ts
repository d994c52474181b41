// A value as a Code 39 symbol the documents draw bar by bar: upper-cased, every character without
// a pattern dropped, between the start and stop characters, with no check character. Narrow
// elements are 1 unit wide, wide ones 3, and every character, the stop included, is followed by a
// 1-unit gap, so each takes 16 units.
import { CODE39 } from 'jsbarcode/bin/barcodes/CODE39/index.js';

export interface Code39Bar {
  /** The bar's left edge, in units. */
  x: number;
  w: number;
}

export interface Code39Symbol {
  bars: Code39Bar[];
  /** The whole symbol, gaps included, in units. */
  width: number;
}

// "$", "/", "+" and "%" are standard characters too, but only as halves of the full-ASCII pairs,
// which a plain reader would not give back as typed.
const DROPPED = /[^0-9A-Z. -]/g;

export function encodeCode39(value: string): Code39Symbol {
  const kept = value.toUpperCase().replace(DROPPED, '');
  // The library writes one module a unit; its pattern of "*" carries the gap after it.
  const modules = new CODE39(kept, {}).encode().data;
  const bars: Code39Bar[] = [];
  for (const run of modules.matchAll(/1+/g)) bars.push({ x: run.index, w: run[0].length });
  return { bars, width: modules.length };
}
