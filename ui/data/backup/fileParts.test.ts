import { describe, expect, it } from 'vitest';

import { type BackupTextSink, ROWS_PER_PIECE, rowsText, writeBackupText } from './fileParts';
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

/** Keeps what the writer gives, as the host's file would hold it. */
function gatherer(): BackupTextSink & { text(): string; events: string[] } {
  const pieces: string[] = [];
  const events: string[] = [];
  return {
    events,
    write: async (text) => {
      pieces.push(text);
    },
    rewriteHead: async (text) => {
      events.push('head rewritten');
      expect(text.length).toBe(pieces[0].length);
      pieces[0] = text;
    },
    text: () => pieces.join(''),
  };
}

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
    const sink = gatherer();
    await writeBackupText(
      tables,
      rowsText((i) => {
        taken.push(i);
        return inParts(data[tables[i]]);
      }),
      () => head,
      sink,
    );
    expect(sink.text()).toBe(JSON.stringify({ ...head, data }, null, 2));
    expect(taken).toEqual(tables.map((_, i) => i));
  });

  it.each([
    ['parts of one row', [1]],
    ['an empty part first, then parts across the pieces of rows', [0, ROWS_PER_PIECE - 1, 2, ROWS_PER_PIECE + 3, 7]],
    ['parts that end on the pieces of rows', [ROWS_PER_PIECE, 2 * ROWS_PER_PIECE]],
  ])('gives the same text whatever parts the rows come in: %s', async (_, cuts) => {
    const data = { patients: awkward, activities: rows(3 * ROWS_PER_PIECE + 5), services: [] as BackupRow[] };
    const tables = Object.keys(data) as Array<keyof typeof data>;
    const sink = gatherer();
    await writeBackupText(tables, rowsText((i) => inParts(data[tables[i]], cuts)), () => head, sink);
    expect(sink.text()).toBe(JSON.stringify({ ...head, data }, null, 2));
  });

  it('writes every piece of rows as soon as it is made, and the head first and again once every row is read', async () => {
    const events: string[] = [];
    const sink = gatherer();
    let instant = '2024-05-01T10:00:00.000Z';
    await writeBackupText(
      ['patients', 'services'],
      rowsText((i) => {
        events.push(`rows ${i}`);
        return inParts(rows(i === 0 ? ROWS_PER_PIECE + 1 : 0));
      }),
      () => {
        events.push('head');
        return { ...head, exportedAt: instant };
      },
      {
        write: async (text) => {
          events.push(`piece ${text.split('"id"').length - 1}`);
          return sink.write(text);
        },
        rewriteHead: (text) => sink.rewriteHead(text),
      },
    );
    expect(events).toEqual(['head', 'piece 0', 'piece 0', 'rows 0', `piece ${ROWS_PER_PIECE}`, 'piece 1', 'piece 0', 'piece 0', 'rows 1', 'piece 0', 'piece 0', 'head']);
    expect(sink.events).toEqual([]);
    instant = '2024-05-01T10:00:09.999Z';
    const later = gatherer();
    let reads = 0;
    await writeBackupText(['patients'], rowsText(() => inParts([])), () => ({ ...head, exportedAt: reads++ === 0 ? head.exportedAt : instant }), later);
    expect(later.events).toEqual(['head rewritten']);
    expect(later.text()).toBe(JSON.stringify({ ...head, exportedAt: instant, data: { patients: [] } }, null, 2));
  });
});
