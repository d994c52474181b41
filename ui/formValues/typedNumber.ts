// Numbers as people type them into the forms (vital signs, prices) and as the stored texts hold
// them. Albanian writes a decimal comma, English a point, so "36,6" and "36.6" are the same
// number; a thousands separator is not read ("1.000,50" is no number).

/** The text with each decimal comma written as the point it stands for. */
export function withDecimalPoint(text: string): string {
  return text.replaceAll(',', '.');
}

// Digits with at most one decimal separator and a sign, nothing else (no exponent, no hex).
const TYPED_NUMBER = /^[+-]?(\d+\.?\d*|\.\d+)$/;

function typedNumberText(text: string | null | undefined): string | undefined {
  if (typeof text !== 'string') return undefined;
  const decimal = withDecimalPoint(text.trim());
  return TYPED_NUMBER.test(decimal) ? decimal : undefined;
}

/** The number the text writes, blanks around it allowed, or undefined for an empty text or one
 *  that is no number. */
export function readTypedNumber(text: string | null | undefined): number | undefined {
  const decimal = typedNumberText(text);
  return decimal === undefined ? undefined : Number(decimal);
}

/** How many digits the text writes after its decimal separator ("12,50" has 2, "12" has 0), or
 *  undefined when the text is no number. */
export function typedDecimalPlaces(text: string | null | undefined): number | undefined {
  const decimal = typedNumberText(text);
  if (decimal === undefined) return undefined;
  const point = decimal.indexOf('.');
  return point < 0 ? 0 : decimal.length - point - 1;
}
