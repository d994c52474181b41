// The short amounts of a chart's value axis: thousands with one decimal and "k", smaller amounts
// as whole euro.

export function formatEuroAxis(amount: number): string {
  // toFixed rounds as the full amounts do (from the exact binary value, a tie away from zero).
  if (amount >= 1000) return `€${(amount / 1000).toFixed(1)}k`;
  return `€${Math.round(amount)}`;
}
