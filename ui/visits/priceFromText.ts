// A price as typed into a visit item or a catalogue entry: euro with a decimal comma or a point
// and at most two decimals (cents). An empty entry is a price of 0. A negative amount, a text
// that is no amount, more than two decimals, or more euro than whole cents can hold exactly is
// refused rather than stored as something else.
import { readTypedNumber, typedDecimalPlaces } from '../formValues/typedNumber';

/** The largest price kept to the cent: its cents are still a whole number exactly. */
export const MAX_PRICE = Math.floor(Number.MAX_SAFE_INTEGER / 100);

/** The price the text writes, 0 for an empty text, or null when the text is refused. */
export function priceFromText(text: string): number | null {
  if (text.trim() === '') return 0;
  const price = readTypedNumber(text);
  const places = typedDecimalPlaces(text);
  if (price === undefined || places === undefined || places > 2 || price < 0 || price > MAX_PRICE) return null;
  // "-0" is no negative amount; it is stored as 0.
  return price === 0 ? 0 : price;
}
