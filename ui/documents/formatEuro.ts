// Amounts in the documents and the reports: "€", then the amount with two decimals as
// `toFixed` rounds them (from the exact binary value, a tie away from zero), a point, no grouping;
// a minus sign stands after the euro sign.

export function formatEuro(amount: number): string {
  return `€${amount.toFixed(2)}`;
}
