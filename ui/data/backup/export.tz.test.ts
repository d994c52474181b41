// Runs under UTC and under TZ=Europe/Tirane: the file name carries the UTC date of the export,
// which shortly after local midnight east of UTC is still the day before.
import { describe, expect, it } from 'vitest';

import { backupFileName } from './export';

describe('the backup file name', () => {
  it.each([
    ['2024-05-01T22:30:00.000Z', 'sanvelora-backup-2024-05-01.json'], // 00:30 on 2 May in Tirana
    ['2024-12-31T23:59:59.999Z', 'sanvelora-backup-2024-12-31.json'],
    ['2025-01-01T00:00:00.000Z', 'sanvelora-backup-2025-01-01.json'],
    ['2024-03-31T00:30:00.000Z', 'sanvelora-backup-2024-03-31.json'], // the night summer time begins
  ])('of an export at %s is %s', (instant, name) => {
    expect(backupFileName(Date.parse(instant))).toBe(name);
    expect(backupFileName(new Date(instant))).toBe(name);
  });
});
