// The one writer of amounts on the patient and visit screens: "€" and the amount in its shortest
// decimal form (€12, €12.5, €0). Sums of binary fractions are rounded to cents first, so
// 10.1 + 20.2 shows as €30.3 and not €30.299999999999997.

/** The amount rounded to cents, as its shortest decimal text; a negative amount keeps its sign. */
export function amountText(amount: number): string {
  if (!Number.isFinite(amount)) return '0';
  const cents = Math.round(Math.abs(amount) * 100);
  const rounded = cents / 100;
  return amount < 0 && cents !== 0 ? `-${rounded}` : String(rounded);
}

export function formatAmount(amount: number): string {
  return `€${amountText(amount)}`;
}
