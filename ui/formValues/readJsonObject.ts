// Reads the JSON text of a service's findings as an object; absent, empty or unreadable text, and
// JSON that is no object, give null.
export function readJsonObject(text: string | null | undefined): Record<string, unknown> | null {
  if (text === null || text === undefined || text === '') return null;
  try {
    const value: unknown = JSON.parse(text);
    return value !== null && typeof value === 'object' && !Array.isArray(value) ? (value as Record<string, unknown>) : null;
  } catch {
    return null;
  }
}

/** The first member of the object that is a non-empty text, in the order given, or "". */
export function firstText(value: Record<string, unknown> | null, keys: readonly string[]): string {
  for (const key of keys) {
    const member = value?.[key];
    if (typeof member === 'string' && member !== '') return member;
  }
  return '';
}
