// The identity of a vaccine dose: a schedule row, a dose ticked in a visit and a recorded
// vaccination are the same dose when their names (as exact texts) and numbers agree.

export function vaccineDoseKey(vaccineName: string, doseNumber: number): string {
  return `${vaccineName}:${doseNumber}`;
}

/** A stored dose entry that has a text name and a whole dose number; anything else (from an old
 *  or hand-edited value) matches no dose. */
export function isDoseEntry(entry: unknown): entry is { vaccineName: string; doseNumber: number } {
  if (entry === null || typeof entry !== 'object') return false;
  const { vaccineName, doseNumber } = entry as Record<string, unknown>;
  return typeof vaccineName === 'string' && Number.isInteger(doseNumber);
}
