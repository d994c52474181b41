// Sets of characters written as a CSS unicode-range list ("U+0-7f,U+a0-17f,U+2013"), the form in
// which the documents know what their bundled fonts can draw.

/** Inclusive ranges of code points, sorted and apart. */
export type CodePointRanges = ReadonlyArray<readonly [number, number]>;

export function parseUnicodeRanges(list: string): CodePointRanges {
  const ranges = list
    .split(',')
    .map((item) => item.trim().replace(/^U\+/i, ''))
    .filter((item) => item !== '')
    .map((item): [number, number] => {
      const [from, to = from] = item.split('-').map((hex) => parseInt(hex, 16));
      return [from, to];
    })
    .sort((a, b) => a[0] - b[0]);
  const merged: Array<[number, number]> = [];
  for (const [from, to] of ranges) {
    const last = merged.at(-1);
    if (last && from <= last[1] + 1) last[1] = Math.max(last[1], to);
    else merged.push([from, to]);
  }
  return merged;
}

/** The range among `ranges` (sorted by their first code point and apart) that holds
 *  `codePoint`, if any. */
export function rangeHolding<T extends readonly [number, number, ...unknown[]]>(ranges: readonly T[], codePoint: number): T | undefined {
  let low = 0;
  let high = ranges.length - 1;
  while (low <= high) {
    const mid = (low + high) >> 1;
    if (codePoint < ranges[mid][0]) high = mid - 1;
    else if (codePoint > ranges[mid][1]) low = mid + 1;
    else return ranges[mid];
  }
  return undefined;
}

/** The list of a set of code points, in the form parseUnicodeRanges reads. */
export function unicodeRangeList(codePoints: Iterable<number>): string {
  const sorted = [...new Set(codePoints)].sort((a, b) => a - b);
  const items: string[] = [];
  for (let i = 0; i < sorted.length; ) {
    let j = i;
    while (j + 1 < sorted.length && sorted[j + 1] === sorted[j] + 1) j++;
    const hex = (n: number) => n.toString(16);
    items.push(j === i ? `U+${hex(sorted[i])}` : `U+${hex(sorted[i])}-${hex(sorted[j])}`);
    i = j + 1;
  }
  return items.join(',');
}
