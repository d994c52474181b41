// The statements behind the settings store, on a given handle. The gated operations of
// settings.ts use them, and so do set-up steps that read or write a flag of their own (they run
// inside the set-up and so must not pass the gate).
import type { Database } from './connection';

export async function readSetting(db: Database, key: string): Promise<string | null> {
  const rows = await db.select<{ value: string }>('SELECT value FROM settings WHERE key = $1', [key]);
  return rows.length > 0 ? rows[0].value : null;
}

export async function writeSetting(db: Database, key: string, value: string): Promise<void> {
  await db.execute(
    'INSERT INTO settings (key, value) VALUES ($1, $2) ON CONFLICT(key) DO UPDATE SET value = $2',
    [key, value],
  );
}

export async function removeSetting(db: Database, key: string): Promise<void> {
  await db.execute('DELETE FROM settings WHERE key = $1', [key]);
}

export async function readAllSettings(db: Database): Promise<Record<string, string>> {
  const rows = await db.select<{ key: string; value: string }>('SELECT key, value FROM settings');
  const all: Record<string, string> = {};
  for (const row of rows) all[row.key] = row.value;
  return all;
}
