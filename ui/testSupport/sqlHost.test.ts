import { existsSync } from 'node:fs';
import path from 'node:path';
import { afterEach, describe, expect, it } from 'vitest';

import { invoke } from '../host';
import { installHost, startSqlHost, type SqlHost } from './sqlHost';

const db = 'sqlite:patients.db';

describe('the SQL test host harness', () => {
  let host: SqlHost | undefined;
  let uninstall: (() => void) | undefined;

  afterEach(async () => {
    uninstall?.();
    uninstall = undefined;
    await host?.stop();
    host = undefined;
  });

  it('carries load, execute and select through globalThis.__host to the production service', async () => {
    host = await startSqlHost();
    uninstall = installHost(host.bridge());

    expect(await invoke('sql.load', { db })).toBe(db);
    await invoke('sql.execute', { db, query: 'CREATE TABLE t (id INTEGER PRIMARY KEY, name TEXT UNIQUE, price REAL)', values: [] });
    const inserted = await invoke('sql.execute', {
      db,
      query: 'INSERT INTO t (price, name) VALUES ($2, $1)',
      values: ['Kontroll', 12.5],
    });
    expect(inserted).toEqual({ rowsAffected: 1, lastInsertId: 1 });

    const rows = await invoke<Array<Record<string, unknown>>>('sql.select', {
      db,
      query: 'SELECT name, price, id, NULL AS missing FROM t WHERE name = $1',
      values: ['Kontroll'],
    });
    expect(rows).toEqual([{ name: 'Kontroll', price: 12.5, id: 1, missing: null }]);
    expect(Object.keys(rows[0])).toEqual(['name', 'price', 'id', 'missing']);

    await expect(
      invoke('sql.execute', { db, query: 'INSERT INTO t (name) VALUES ($1)', values: ['Kontroll'] }),
    ).rejects.toBe('UNIQUE constraint failed: t.name');
    expect(existsSync(path.join(host.appDataDir, 'patients.db'))).toBe(true);
  });

  it('gives each window its own connection to the one database file', async () => {
    host = await startSqlHost();
    const main = host.bridge();
    const settings = host.bridge('settings');
    await main.invoke('sql.load', { db });
    await main.invoke('sql.execute', { db, query: 'CREATE TABLE n (v INTEGER)' });

    await expect(settings.invoke('sql.select', { db, query: 'SELECT 1' })).rejects.toBe(
      'database sqlite:patients.db is not loaded',
    );
    await settings.invoke('sql.load', { db });
    await Promise.all(
      Array.from({ length: 40 }, (_, i) =>
        (i % 2 ? main : settings).invoke('sql.execute', { db, query: 'INSERT INTO n VALUES ($1)', values: [i] }),
      ),
    );
    expect(await settings.invoke('sql.select', { db, query: 'SELECT COUNT(*) AS c, SUM(v) AS s FROM n' })).toEqual([
      { c: 40, s: 780 },
    ]);
    expect(await main.invoke('backup_database_before_migration', { appVersion: '1.13.0' })).toBeNull();
    await expect(main.invoke('greet', {})).rejects.toBe('unknown command greet');
  });

  it('keeps the database in a data folder that was given, across hosts', async () => {
    const first = await startSqlHost();
    const dataDir = first.dataDir;
    host = await startSqlHost({ dataDir });
    await host.bridge().invoke('sql.load', { db });
    await host.bridge().invoke('sql.execute', { db, query: 'CREATE TABLE kept (v TEXT)' });
    await host.stop();

    host = await startSqlHost({ dataDir });
    await host.bridge().invoke('sql.load', { db });
    expect(await host.bridge().invoke('sql.select', { db, query: "SELECT name FROM sqlite_master WHERE type = 'table'" })).toEqual([
      { name: 'kept' },
    ]);
    await host.stop();
    host = undefined;
    expect(existsSync(dataDir)).toBe(true);
    await first.stop();
    expect(existsSync(dataDir)).toBe(false);
  });

  it('kills the host right after the answers asked for, keeping what it committed for the next host', async () => {
    const first = await startSqlHost();
    const dataDir = first.dataDir;
    const main = first.bridge();
    await main.invoke('sql.load', { db });
    await main.invoke('sql.execute', { db, query: 'CREATE TABLE n (v INTEGER)' });
    const sent: string[] = [];
    first.onRequest((request) => sent.push((request.args as { query: string }).query));
    const exited = first.killAfterAnswers(2);
    const outcomes: unknown[] = [];
    for (const v of [1, 2, 3]) {
      outcomes.push(await main.invoke('sql.execute', { db, query: 'INSERT INTO n VALUES ($1)', values: [v] }).catch(String));
    }
    await exited;
    expect(outcomes.slice(0, 2)).toEqual([
      { rowsAffected: 1, lastInsertId: 1 },
      { rowsAffected: 1, lastInsertId: 2 },
    ]);
    expect(outcomes[2]).toBe('the SQL test host was killed');
    expect(sent).toHaveLength(3);

    host = await startSqlHost({ dataDir });
    await host.bridge().invoke('sql.load', { db });
    expect(await host.bridge().invoke('sql.select', { db, query: 'SELECT v FROM n ORDER BY v' })).toEqual([{ v: 1 }, { v: 2 }]);
    await host.stop();
    host = undefined;
    await first.stop();
  });

  it('forgets a window: its open transaction is rolled back and its next load opens a new connection', async () => {
    host = await startSqlHost();
    const settings = host.bridge('settings');
    await settings.invoke('sql.load', { db });
    await settings.invoke('sql.execute', { db, query: 'BEGIN IMMEDIATE' });
    await settings.invoke('sql.execute', { db, query: 'CREATE TABLE lost (v TEXT)' });
    await host.forgetWindow('settings');
    await expect(settings.invoke('sql.select', { db, query: 'SELECT 1' })).rejects.toBe('database sqlite:patients.db is not loaded');
    await settings.invoke('sql.load', { db });
    expect(await settings.invoke('sql.select', { db, query: "SELECT COUNT(*) AS n FROM sqlite_master WHERE name = 'lost'" })).toEqual([
      { n: 0 },
    ]);
  });

  it('refuses to start with a clear message when the program is missing', async () => {
    const saved = process.env.SANVELORA_SQL_TEST_HOST;
    process.env.SANVELORA_SQL_TEST_HOST = '/nonexistent/sql_test_host';
    try {
      await expect(startSqlHost()).rejects.toThrow(/SQL test host not found at \/nonexistent\/sql_test_host/);
    } finally {
      if (saved === undefined) delete process.env.SANVELORA_SQL_TEST_HOST;
      else process.env.SANVELORA_SQL_TEST_HOST = saved;
    }
  });
});
