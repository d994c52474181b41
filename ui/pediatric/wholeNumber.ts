// A number field of the schedule editor read as a base-10 whole number: "2.7" is 2; a field that
// starts with no number is none.

export function wholeNumber(text: string): number | null {
  const value = Number.parseInt(text, 10);
  return Number.isNaN(value) ? null : value;
}
