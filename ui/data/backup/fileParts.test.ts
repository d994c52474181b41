import { describe, expect, it } from 'vitest';

import { backupFileParts, ROWS_PER_PIECE } from './fileParts';
import type { BackupFile, BackupRow } from './format';
import type { RowParts } from '../store/connection';

const head: Pick<BackupFile, 'version' | 'appVersion' | 'exportedAt' | 'app'> = {
  version: '5.0',
  appVersion: '1.13.0',
  exportedAt: '2024-05-01T10:00:00.000Z',
  app: 'sanvelora-v2',
};

const rows = (count: number): BackupRow[] =>
  Array.from({ length: count }, (_, i) => ({ id: i + 1, name: `Emri ${i}`, note: i % 7 === 0 ? null : 'rreshti\n2' }));

/** The rows as a reader gives them: cut after each of `cuts` rows in turn, the last size repeated. */
function inParts(list: BackupRow[], cuts: number[] = [list.length]): RowParts<BackupRow> {
  const parts: BackupRow[][] = [];
  for (let at = 0, k = 0; at < list.length || parts.length === 0; k++) {
    const size = cuts[Math.min(k, cuts.length - 1)];
    parts.push(list.slice(at, at + size));
    at += size;
    if (size === 0 && k >= cuts.length - 1) break;
  }
  return {
    next: async () => parts.shift() ?? null,
    cancel: () => undefined,
  };
}

const awkward: BackupRow[] = [
  {},
  { id: 1, text: 'rreshti 1\nrreshti 2\t"thonjëza" \\ 😀 \ud800 ç', json: '{"jo": ["json", 1.5]}', key: '\n      ' },
  { id: -0, big: 1e21, small: 5e-7, real: 1.5, empty: '', nothing: null },
];

describe('writing the file piece by piece', () => {
  it.each([
    ['no tables', {}],
    ['empty tables only', { patients: [], services: [] }],
    ['rows that need escaping, an empty row and odd numbers', { patients: awkward, services: [] }],
    ['exactly one piece of rows', { services: [], patients: rows(ROWS_PER_PIECE) }],
    ['rows over several pieces between empty tables', { a: [], activities: rows(2 * ROWS_PER_PIECE + 1), b: [], c: rows(3) }],
  ] as Array<[string, Record<string, BackupRow[]>]>)('gives the text of the whole document: %s', async (_, data) => {
    const tables = Object.keys(data);
    const taken: number[] = [];
    const parts = await backupFileParts(
      tables,
      (i) => {
        taken.push(i);
        return inParts(data[tables[i]]);
      },
      () => head,
      (text) => new Blob([text]),
    );
    const expected = JSON.stringify({ ...head, data }, null, 2);
    expect(await new Blob(parts).text()).toBe(expected);
    expect(new Blob(parts).size).toBe(new TextEncoder().encode(expected).length);
    expect(taken).toEqual(tables.map((_, i) => i));
  });

  it.each([
    ['parts of one row', [1]],
    ['an empty part first, then parts across the pieces of rows', [0, ROWS_PER_PIECE - 1, 2, ROWS_PER_PIECE + 3, 7]],
    ['parts that end on the pieces of rows', [ROWS_PER_PIECE, 2 * ROWS_PER_PIECE]],
  ])('gives the same text whatever parts the rows come in: %s', async (_, cuts) => {
    const data = { patients: awkward, activities: rows(3 * ROWS_PER_PIECE + 5), services: [] as BackupRow[] };
    const tables = Object.keys(data) as Array<keyof typeof data>;
    const parts = await backupFileParts(tables, (i) => inParts(data[tables[i]], cuts), () => head, (text) => new Blob([text]));
    expect(await new Blob(parts).text()).toBe(JSON.stringify({ ...head, data }, null, 2));
  });

  it('turns every piece of rows into bytes as it is written, and reads the head last', async () => {
    const events: string[] = [];
    await backupFileParts(
      ['patients', 'services'],
      (i) => {
        events.push(`rows ${i}`);
        return inParts(rows(i === 0 ? ROWS_PER_PIECE + 1 : 0));
      },
      () => {
        events.push('head');
        return head;
      },
      (text) => {
        events.push(`bytes ${text.split('"id"').length - 1}`);
        return new Blob([text]);
      },
    );
    expect(events).toEqual(['rows 0', `bytes ${ROWS_PER_PIECE}`, 'bytes 1', 'rows 1', 'head']);
  });
});
