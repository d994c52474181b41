// The factory reset: every table of the file goes, the settings included, and the set-up runs
// again as on a first start (new device id, seeds). The tables are read from the file itself, so
// an older file's extra tables go too, and each is dropped only once no remaining table refers
// to it: with foreign keys enforced, dropping a table that rows elsewhere still point at fails.
//
// The drops and the new set-up are one transaction: a reset cut off anywhere (a failing drop, the
// program killed, the power gone) leaves the practice as it was, never a file whose settings are
// gone while its patients stay (which would start the first-run wizard over the old records).
import type { Database } from './connection';
import { forgetDatabaseHandle, getDb, inImmediateTransaction, initDatabase } from './db';
import { reloadDeviceId } from './device';
import { runSetupSteps } from './setup';
import { clearSetUpMark } from './setupMark';

function quoted(name: string): string {
  return `"${name.replaceAll('"', '""')}"`;
}

/** The file's tables (SQLite's own excepted), children before the tables they refer to. */
export async function tablesChildrenFirst(db: Database): Promise<string[]> {
  const tables = await db.select<{ name: string }>(
    "SELECT name FROM sqlite_master WHERE type = 'table' AND name NOT LIKE 'sqlite\\_%' ESCAPE '\\' ORDER BY rowid",
  );
  const parents = new Map<string, Set<string>>();
  for (const { name } of tables) {
    const references = await db.select<{ table: string }>('SELECT "table" FROM pragma_foreign_key_list($1)', [name]);
    parents.set(name, new Set(references.map((r) => r.table.toLowerCase()).filter((t) => t !== name.toLowerCase())));
  }
  const remaining = tables.map((t) => t.name);
  const order: string[] = [];
  while (remaining.length > 0) {
    const referred = new Set<string>();
    for (const name of remaining) for (const parent of parents.get(name) ?? []) referred.add(parent);
    const free = remaining.filter((name) => !referred.has(name.toLowerCase()));
    // Tables that refer to each other in a ring have no free one: they go in file order.
    const next = free.length > 0 ? free : [...remaining];
    for (const name of next) {
      order.push(name);
      remaining.splice(remaining.indexOf(name), 1);
    }
  }
  return order;
}

/** Drops every table and sets the emptied file up again, in one transaction, then lets go of the
 *  window's handle and opens the file anew as on a start. A failure rolls all of it back: the
 *  window keeps its handle on the practice as it was, and its cached device id. */
export async function resetDatabase(): Promise<void> {
  const db = await getDb();
  try {
    await inImmediateTransaction(
      db,
      async () => {
        await clearSetUpMark(db);
        for (const table of await tablesChildrenFirst(db)) await db.execute(`DROP TABLE IF EXISTS ${quoted(table)}`);
        await runSetupSteps(db);
      },
      { readsMeanwhile: true },
    );
  } catch (error) {
    // The set-up cached the new device id it made; the file keeps the old one.
    await reloadDeviceId(db).catch(() => undefined);
    throw error;
  }
  forgetDatabaseHandle();
  await initDatabase();
}
