// The settings store: text values under snake_case keys in the table `settings`. A key without a
// row is absent (null); each reader applies its own default. Values are always text: numbers and
// instants in their text form, switches as "true" or "false".
import { getDb } from '../store/db';
import { readAllSettings, readSetting, removeSetting, writeSetting } from '../store/settingsQueries';
import { keptText } from '../tables/typedText';

/** A value as the settings keep it: one line (tables/settings.ts). */
const kept = (value: string) => keptText('settings', 'value', value);

export async function getSetting(key: string): Promise<string | null> {
  return readSetting(await getDb(), key);
}

/** Inserts the key or replaces its value, in one statement. */
export async function setSetting(key: string, value: string): Promise<void> {
  await writeSetting(await getDb(), key, kept(value));
}

export async function deleteSetting(key: string): Promise<void> {
  await removeSetting(await getDb(), key);
}

/** Every stored key with its value. */
export async function getAllSettings(): Promise<Record<string, string>> {
  return readAllSettings(await getDb());
}

/** Stores several settings by one save, in order: a value sets its key, null removes it. */
export async function setSettings(entries: ReadonlyArray<readonly [string, string | null]>): Promise<void> {
  const db = await getDb();
  for (const [key, value] of entries) {
    if (value === null) await removeSetting(db, key);
    else await writeSetting(db, key, kept(value));
  }
}
