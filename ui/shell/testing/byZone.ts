// For tests run under both UTC and Europe/Tirane: which zone this run is in, and the expected
// value of each.
export const inTirane = Intl.DateTimeFormat().resolvedOptions().timeZone === 'Europe/Tirane';

export const byZone = <T,>(utc: T, tiraneValue: T): T => (inTirane ? tiraneValue : utc);
