import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';

type Module = typeof import('./storageProblem');
let store: Module;

beforeEach(async () => {
  vi.resetModules();
  store = await import('./storageProblem');
});
afterEach(() => {
  vi.resetModules();
});

describe('storageProblemOf', () => {
  it.each<[string, unknown, ReturnType<Module['storageProblemOf']>]>([
    ['a full disk', 'database or disk is full', 'diskFull'],
    ['a read-only file', 'attempt to write a readonly database', 'readOnly'],
    ['a lock held elsewhere', 'database is locked', 'locked'],
    ['an Error object', new Error('database or disk is full'), 'diskFull'],
    ['a constraint', 'UNIQUE constraint failed: patients.personal_number', null],
    ['a file that is no database', 'file is not a database', null],
    ['a missing connection', 'database sqlite:patients.db is not loaded', null],
  ])('%s', (_, error, problem) => {
    expect(store.storageProblemOf(error)).toBe(problem);
  });
});

describe('watchWrites', () => {
  it('names the cause of a failure and clears it with the next change stored outside a transaction', () => {
    const writes = store.watchWrites();
    const seen: unknown[] = [];
    store.onStorageProblemChange(() => seen.push(store.currentStorageProblem()));
    writes.failed('INSERT INTO patients …', 'UNIQUE constraint failed: patients.sync_id');
    expect(store.currentStorageProblem()).toBeNull();
    writes.failed('INSERT INTO patients …', 'database or disk is full');
    writes.failed('UPDATE settings …', 'database or disk is full');
    writes.executed('UPDATE settings SET value = $2 WHERE key = $1', 0);
    expect(store.currentStorageProblem()).toBe('diskFull');
    writes.executed('UPDATE settings SET value = $2 WHERE key = $1', 1);
    expect(seen).toEqual(['diskFull', null]);
  });

  it('counts the transaction as ended when a full disk stopped its COMMIT and the ROLLBACK finds none', () => {
    const writes = store.watchWrites();
    writes.executed('BEGIN IMMEDIATE', 0);
    writes.executed('INSERT …', 1);
    writes.failed('COMMIT', 'database or disk is full');
    writes.failed('ROLLBACK', 'cannot rollback - no transaction is active');
    expect(store.currentStorageProblem()).toBe('diskFull');
    writes.executed('INSERT INTO settings …', 1);
    expect(store.currentStorageProblem()).toBeNull();
  });

  it.each<[string, Array<[string, number]>, ReturnType<Module['currentStorageProblem']>]>([
    ['a transaction that changed rows and committed', [['BEGIN IMMEDIATE', 0], ['INSERT …', 1], ['COMMIT', 0]], null],
    ['a change inside a transaction not yet committed', [['BEGIN', 0], ['INSERT …', 1]], 'readOnly'],
    ['a rolled back transaction', [['BEGIN', 0], ['INSERT …', 1], ['ROLLBACK', 0]], 'readOnly'],
    ['a read-only transaction', [['BEGIN DEFERRED', 0], ['COMMIT', 0]], 'readOnly'],
    ['a change after a rollback to a savepoint, then committed', [['BEGIN', 0], ['SAVEPOINT a', 0], ['INSERT …', 1], ['ROLLBACK TO a', 0], ['INSERT …', 1], ['END', 0]], null],
  ])('after %s', (_, statements, problem) => {
    const writes = store.watchWrites();
    writes.failed('INSERT …', 'attempt to write a readonly database');
    for (const [query, rows] of statements) writes.executed(query, rows);
    expect(store.currentStorageProblem()).toBe(problem);
  });
});
