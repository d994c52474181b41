// Which root a window shows, read once from its page address.

export type WindowView =
  | { kind: 'main' }
  | { kind: 'settings' }
  /** `patientId` is null when the address names no patient (absent, 0, or not a whole number). */
  | { kind: 'growth-chart'; patientId: number | null };

/** A patient id is a positive whole number in plain decimal digits. */
export function parsePatientId(text: string | null): number | null {
  if (text === null || !/^[0-9]+$/.test(text)) return null;
  const id = Number(text);
  return Number.isSafeInteger(id) && id > 0 ? id : null;
}

/** `view` is compared exactly; any other value, or none, is the main window. */
export function readWindowView(search: string): WindowView {
  const query = new URLSearchParams(search);
  const view = query.get('view');
  if (view === 'growth-chart') return { kind: 'growth-chart', patientId: parsePatientId(query.get('patientId')) };
  if (view === 'settings') return { kind: 'settings' };
  return { kind: 'main' };
}
