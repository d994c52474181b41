// A numeric vital sign as the visit report reads it from its stored text. Older and imported
// consultations hold decimals with a comma ("36,6"), which reads as the point it stands for.

/** The number the text writes, or undefined for an empty text or one that is no number. */
export function readVitalNumber(text: string | null | undefined): number | undefined {
  if (typeof text !== 'string') return undefined;
  const decimal = text.trim().replaceAll(',', '.');
  return /^[+-]?(\d+\.?\d*|\.\d+)$/.test(decimal) ? Number(decimal) : undefined;
}
