// The price of an item as stored: the typed text read as a decimal number, 0 when the text is
// empty or not a number.
export function priceFromText(text: string): number {
  if (text.trim() === '') return 0;
  const price = Number(text);
  return Number.isFinite(price) ? price : 0;
}
