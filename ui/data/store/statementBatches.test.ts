import { describe, expect, it } from 'vitest';

import { useSqlHost } from '../testing/host';
import { openRawDatabase } from '../testing/window';
import type { BatchStatement, Database } from './connection';
import { BATCH_TEXT, executing, sendInBatches } from './statementBatches';

const host = useSqlHost();

/** A database whose batches are recorded: the items each batch held (by their first value), and
 *  how many batches were unanswered as each was sent. */
async function watchedDatabase() {
  const db = await openRawDatabase(host.current);
  await db.execute('CREATE TABLE t (i INTEGER PRIMARY KEY, v TEXT NOT NULL)');
  const sent: Array<{ items: unknown[]; unanswered: number }> = [];
  let unanswered = 0;
  const watched: Database = {
    ...db,
    batch(statements: readonly BatchStatement[]) {
      sent.push({ items: statements.map((s) => s.values?.[0]), unanswered });
      unanswered += 1;
      return db.batch(statements).finally(() => (unanswered -= 1));
    },
  };
  const stored = async () => (await db.select<{ i: number }>('SELECT i FROM t ORDER BY i')).map((row) => row.i);
  return { db: watched, sent, stored };
}

const insert = (i: number, v: string | null = 'x') => executing('INSERT INTO t (i, v) VALUES ($1, $2)', [i, v], (r) => `row ${r.lastInsertId}`);

describe('sending statements in batches', () => {
  it('cuts a batch at its size, after an item that waits and past the text length, and takes every result in order', async () => {
    const { db, sent, stored } = await watchedDatabase();
    const taken: Array<[string, number]> = [];
    const stopped = await sendInBatches(db, 12, {
      plan: async (i) => (i % 4 === 3 ? { known: `known ${i}` } : insert(i, i === 8 ? 'y'.repeat(BATCH_TEXT) : 'x')),
      take: (result, i) => taken.push([result, i]),
      waitsAfter: (i) => i === 5,
      statementsPerBatch: 3,
      inFlight: 2,
    });
    expect(stopped).toBe(false);
    expect(sent).toEqual([
      { items: [0, 1, 2], unanswered: 0 },
      { items: [4, 5], unanswered: 1 },
      // Every item up to 5 was answered before 6 was planned.
      { items: [6, 8], unanswered: 0 },
      { items: [9, 10], unanswered: 1 },
    ]);
    expect(taken).toEqual(Array.from({ length: 12 }, (_, i) => [i % 4 === 3 ? `known ${i}` : `row ${i}`, i]));
    expect(await stored()).toEqual([0, 1, 2, 4, 5, 6, 8, 9, 10]);
  });

  it('stops between two batches when asked, and a stop asked once every item is sent is none', async () => {
    const { db, sent, stored } = await watchedDatabase();
    let taken = 0;
    const sending = { plan: async (i: number) => insert(i), take: () => (taken += 1), statementsPerBatch: 2, inFlight: 1 };
    expect(await sendInBatches(db, 10, { ...sending, stopped: () => taken >= 3 })).toBe(true);
    expect(sent.map((batch) => batch.items)).toEqual([
      [0, 1],
      [2, 3],
    ]);
    expect(await stored()).toEqual([0, 1, 2, 3]);
    expect(await sendInBatches(db, 2, { ...sending, plan: async (i) => insert(10 + i), stopped: () => taken >= 5 })).toBe(false);
  });

  it('fails with the failing statement once the batches on their way are answered, sending no more after it', async () => {
    const { db, sent, stored } = await watchedDatabase();
    const planned: number[] = [];
    const sending = sendInBatches(db, 40, {
      plan: async (i) => {
        planned.push(i);
        return insert(i, i === 4 ? null : 'x');
      },
      take: () => undefined,
      statementsPerBatch: 2,
      inFlight: 3,
    });
    await expect(sending).rejects.toBe('NOT NULL constraint failed: t.v');
    // The failing batch is the third; the answers are taken in order, so at most the batches that
    // fill the flight behind it are sent before its answer is taken.
    expect(sent.length).toBeLessThanOrEqual(2 + 3);
    expect(sent.every(({ unanswered }) => unanswered < 3)).toBe(true);
    expect(planned.length).toBe(2 * sent.length);
    // The statements before the failing one stay done, the one after it in its batch never ran.
    const rows = await stored();
    expect(rows.slice(0, 4)).toEqual([0, 1, 2, 3]);
    expect(rows).not.toContain(5);
  });
});
