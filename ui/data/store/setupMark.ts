// The file's record that this version's set-up ran on it to its end: SQLite's `user_version` in
// the file header (no row, so the tables hold exactly what the set-up writes). The set-up writes
// it as its last step, inside its transaction, so the mark is in the file exactly when every step
// before it was committed. A window opened by the main window after its start reads it with one
// statement and then skips the steps (db.ts); the factory reset clears it before it drops the
// first table, so a file being emptied never carries it.
import { APP_VERSION } from '../common/appVersion';
import type { Database } from './connection';
import {
  ACTIVITY_INDEXES,
  ADDED_COLUMNS,
  CREATE_TABLE,
  LEGACY_SUBJECT_INDEX,
  PATIENT_LIST_INDEXES,
  PATIENT_SEARCH_INDEXES,
  SESSION_PATIENT_COLUMNS,
  SESSION_PATIENT_INDEX,
  SYNC_ID_INDEXES,
  TABLE_INDEXES,
  TABLE_ORDER,
  VISIT_INDEXES,
  VISIT_READ_INDEXES,
} from './schema';

/** Raise this with every change of the set-up's steps that the schema lists below do not show
 *  (a new backfill, seed or legacy step). A change of the version or of those lists changes the
 *  mark by itself. */
const SET_UP_REVISION = 1;

/** 32-bit FNV-1a of the text's UTF-16 code units. */
function fnv1a(text: string): number {
  let hash = 0x811c9dc5;
  for (let i = 0; i < text.length; i++) {
    hash ^= text.charCodeAt(i);
    hash = Math.imul(hash, 0x01000193) >>> 0;
  }
  return hash;
}

/** The mark of this build's set-up: a positive 31-bit number (0 is SQLite's "none") drawn from the
 *  application version, the revision and the schema the steps make, so that a file set up by
 *  another version or another schema never carries it. */
export const SET_UP_MARK =
  (fnv1a(
    JSON.stringify([
      APP_VERSION,
      SET_UP_REVISION,
      TABLE_ORDER.map((table) => [CREATE_TABLE[table], TABLE_INDEXES[table] ?? null]),
      ADDED_COLUMNS,
      SESSION_PATIENT_COLUMNS,
      PATIENT_SEARCH_INDEXES,
      PATIENT_LIST_INDEXES,
      SYNC_ID_INDEXES,
      VISIT_INDEXES,
      ACTIVITY_INDEXES,
      SESSION_PATIENT_INDEX,
      VISIT_READ_INDEXES,
      LEGACY_SUBJECT_INDEX,
    ]),
  ) &
    0x7fffffff) ||
  1;

/** True when the file carries this build's mark. */
export async function hasSetUpMark(db: Database): Promise<boolean> {
  const [row] = await db.select<{ user_version: number }>('SELECT user_version FROM pragma_user_version');
  return Number(row?.user_version) === SET_UP_MARK;
}

// PRAGMA takes no bound parameters; the numbers spliced here are the constants of this module.

/** The set-up's last step. */
export async function writeSetUpMark(db: Database): Promise<void> {
  await db.execute(`PRAGMA user_version = ${SET_UP_MARK}`);
}

/** Before the file is emptied (the factory reset). */
export async function clearSetUpMark(db: Database): Promise<void> {
  await db.execute('PRAGMA user_version = 0');
}
