// A slice's share of the total as a whole percentage, halves up; shares need not add up to 100.

export function formatShare(value: number, total: number): string {
  return `${Math.round((value / total) * 100)}%`;
}
