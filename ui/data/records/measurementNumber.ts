// The number a measurement or vital sign text holds, as the forms store them: typed by hand,
// often with a unit after it, and with either a decimal point or a decimal comma ("7,5 kg",
// "36,6"), as Albanian writes it. The stored text itself is never changed.

const LEADING_NUMBER = /^\s*([+-]?(?:\d+(?:[.,]\d*)?|[.,]\d+)(?:[eE][+-]?\d+)?)/;

/** The number at the start of the text ("12.5 kg" and "12,5 kg" give 12.5), a finite number as
 *  it is, or null for an empty text, one that starts with no number, or an infinite value. */
export function measurementNumber(text: unknown): number | null {
  if (typeof text === 'number') return Number.isFinite(text) ? text : null;
  if (typeof text !== 'string' || text === '') return null;
  const m = LEADING_NUMBER.exec(text);
  if (!m) return null;
  const value = Number(m[1].replace(',', '.'));
  return Number.isFinite(value) ? value : null;
}
