// The top of a chart's value axis: the largest value rounded up to 1, 2, 2.5 or 5 times a power of
// ten.

/** The power of ten at or just below v (v > 0). Math.log10 may land a hair below a whole number
 *  on an exact power of ten, so the exponent is checked against the powers themselves. */
function powerOfTenBelow(v: number): number {
  let exponent = Math.floor(Math.log10(v));
  if (10 ** exponent > v) exponent -= 1;
  else if (10 ** (exponent + 1) <= v) exponent += 1;
  return 10 ** exponent;
}

export function niceMax(v: number): number {
  if (!(v > 0)) return 1;
  const p = powerOfTenBelow(v);
  const r = v / p;
  const factor = r <= 1 ? 1 : r <= 2 ? 2 : r <= 2.5 ? 2.5 : r <= 5 ? 5 : 10;
  return factor * p;
}
