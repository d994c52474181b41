// What the benchmarks print of their series of times: the median and the 95th percentile.

/** The middle time (of an even count, the upper of the two middle ones). */
export const median = (times: number[]) => [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];

/** "12.3 ms (95th percentile 15.0 ms)": the times at the 50th and the 95th percentile, by
 *  nearest rank (of an even count, the 50th is the lower of the two middle ones). */
export function summary(times: number[]): string {
  const sorted = [...times].sort((a, b) => a - b);
  const at = (p: number) => sorted[Math.min(sorted.length - 1, Math.max(0, Math.ceil((p / 100) * sorted.length) - 1))];
  return `${at(50).toFixed(1)} ms (95th percentile ${at(95).toFixed(1)} ms)`;
}
