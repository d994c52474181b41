import { describe, expect, it } from 'vitest';

import { useSqlHost } from '../testing/host';
import { openRawDatabase, openWindow } from '../testing/window';

const host = useSqlHost();

async function tableOfNames() {
  const db = await openRawDatabase(host.current);
  await db.execute('CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT UNIQUE NOT NULL)');
  return db;
}

describe('a batch of statements', () => {
  it('runs them in order and gives each one its rows or what it changed', async () => {
    const db = await tableOfNames();
    const results = await db.batch([
      { query: 'INSERT INTO t (name) VALUES ($1)', values: ['a'] },
      { query: 'INSERT OR IGNORE INTO t (name) VALUES ($1); SELECT changes() AS added', values: ['a'], rows: true },
      { query: 'INSERT INTO t (name) VALUES ($1)', values: ['b'] },
      { query: 'SELECT id, name FROM t ORDER BY id', rows: true },
      { query: 'UPDATE t SET name = upper(name) WHERE name = $1', values: ['b'], rows: false },
      { query: 'SELECT name FROM t WHERE id > $1', values: [5], rows: true },
    ]);
    expect(results).toEqual([
      { rowsAffected: 1, lastInsertId: 1 },
      [{ added: 0 }],
      { rowsAffected: 1, lastInsertId: 2 },
      [
        { id: 1, name: 'a' },
        { id: 2, name: 'b' },
      ],
      { rowsAffected: 1, lastInsertId: 2 },
      [],
    ]);
    expect(await db.batch([])).toEqual([]);
  });

  it('fails with the error of its first failing statement, the ones before it done and none after it', async () => {
    const db = await tableOfNames();
    const insert = (name: string | null) => ({ query: 'INSERT INTO t (name) VALUES ($1)', values: [name] });
    await expect(db.batch([insert('a'), insert('b'), insert('a'), insert('c')])).rejects.toBe('UNIQUE constraint failed: t.name');
    await expect(db.batch([insert('d'), { query: 'SELECT * FROM nowhere', rows: true }, insert('e')])).rejects.toBe(
      'no such table: nowhere',
    );
    await expect(db.batch([insert(null)])).rejects.toBe('NOT NULL constraint failed: t.name');
    expect(await db.select('SELECT name FROM t ORDER BY id')).toEqual([{ name: 'a' }, { name: 'b' }, { name: 'd' }]);
  });

  it("tells the window's storage watch of a failure's cause and of the rows it stored", async () => {
    let full = true;
    const win = await openWindow(host.current, {
      failQuery: { pattern: /INSERT INTO t/, error: 'database or disk is full', active: () => full },
    });
    const db = await win.connection.openDatabase();
    await db.execute('CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT UNIQUE NOT NULL)');
    const insert = { query: 'INSERT INTO t (name) VALUES ($1)', values: ['a'] };
    await expect(db.batch([{ query: 'SELECT 1 AS one', rows: true }, insert])).rejects.toBe('database or disk is full');
    expect(win.storage.currentStorageProblem()).toBe('diskFull');
    full = false;
    await db.batch([{ query: 'SELECT 1 AS one', rows: true }, { query: 'UPDATE t SET name = $1 WHERE 0', values: ['x'] }]);
    expect(win.storage.currentStorageProblem()).toBe('diskFull');
    await db.batch([{ query: 'SELECT 1 AS one', rows: true }, insert]);
    expect(win.storage.currentStorageProblem()).toBeNull();
  });
});
