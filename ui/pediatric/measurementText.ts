// What a measurement entry keeps of the typed text: digits and full stops. A decimal comma, as
// Albanian writes it, becomes the full stop first, so "3,5" kg stays 3.5 and never turns into 35.

export function measurementText(typed: string): string {
  return typed.replaceAll(',', '.').replace(/[^0-9.]/g, '');
}
