// Set-up steps that bring shapes of older files to the current one: visits that named their
// patient as a "subject", the old check-in and check-out columns and statuses, visits that name
// no patient, and the old `drugs` table of prescription names.
import type { Database } from './connection';
import { columnNames, dropColumnIfPresent, renameColumnIfPresent } from './columns';
import { DETAIL_TABLES } from './schema';
import { PRESCRIPTIONS_FIELD } from './seeds';

/** Steps 84 to 90: the visit's patient kept in `subject_id` / `subject_sync_id`. Every test reads
 *  `firstColumns`, the column list taken before any of these steps; the column changes also
 *  check the current list, so each one is skipped once done. */
export async function migrateLegacyVisitSubjects(db: Database, firstColumns: readonly string[]): Promise<void> {
  const has = (column: string) => firstColumns.includes(column);

  if (has('subject_id') && has('patient_id')) {
    const sets = ['subject_id = patient_id'];
    if (has('subject_type')) sets.push("subject_type = 'patient'");
    if (has('subject_sync_id')) {
      sets.push('subject_sync_id = COALESCE(subject_sync_id, (SELECT sync_id FROM patients WHERE patients.id = sessions.patient_id))');
    }
    await db.execute(`UPDATE sessions SET ${sets.join(', ')} WHERE subject_id IS NULL AND patient_id IS NOT NULL`);
  }

  if (has('subject_id') && has('animal_id')) {
    // Nothing in the system knows animals: a visit whose subject is an animal would otherwise
    // be attached, through the renames below, to whichever patient has the animal's id. Its
    // subject is cleared instead, so it names no patient and is removed with the visits that
    // name none (its copy before the upgrade stays in the pre-migration backup).
    const animal = has('subject_type')
      ? "subject_type = 'animal' OR (subject_type IS NULL AND animal_id IS NOT NULL)"
      : 'animal_id IS NOT NULL';
    const clears = ['subject_id = NULL'];
    if (has('subject_sync_id')) clears.push('subject_sync_id = NULL');
    await db.execute(`UPDATE sessions SET ${clears.join(', ')} WHERE ${animal}`);
  }

  if (has('subject_id')) {
    if (has('patient_id')) await dropColumnIfPresent(db, 'sessions', 'patient_id');
    await renameColumnIfPresent(db, 'sessions', 'subject_id', 'patient_id');
  }
  if (has('subject_sync_id')) await renameColumnIfPresent(db, 'sessions', 'subject_sync_id', 'patient_sync_id');
  if (has('subject_type')) await dropColumnIfPresent(db, 'sessions', 'subject_type');
  if (has('subject_name')) await dropColumnIfPresent(db, 'sessions', 'subject_name');
}

/** Step 93: removes the visits that name no patient in either column. Their services and the
 *  services' detail rows refer to them, so those go first; without that the delete would fail
 *  on the references and stop every start. */
export async function deleteVisitsWithoutPatient(db: Database): Promise<void> {
  const orphans = await db.select<{ id: number }>(
    'SELECT id FROM sessions WHERE patient_id IS NULL AND patient_sync_id IS NULL LIMIT 1',
  );
  if (orphans.length === 0) return;
  const orphanVisits = 'SELECT id FROM sessions WHERE patient_id IS NULL AND patient_sync_id IS NULL';
  for (const detail of DETAIL_TABLES) {
    await db.execute(
      `DELETE FROM ${detail}
        WHERE session_id IN (${orphanVisits})
           OR session_service_id IN (SELECT id FROM session_services WHERE session_id IN (${orphanVisits}))`,
    );
  }
  await db.execute(`DELETE FROM session_services WHERE session_id IN (${orphanVisits})`);
  await db.execute(`DELETE FROM sessions WHERE patient_id IS NULL AND patient_sync_id IS NULL`);
}

/** Steps 96 to 98: the old names of the visit's start and end columns. */
export async function renameLegacyVisitTimes(db: Database): Promise<void> {
  const columns = await columnNames(db, 'sessions');
  if (columns.includes('checked_in_at')) await renameColumnIfPresent(db, 'sessions', 'checked_in_at', 'started_at');
  if (columns.includes('checked_out_at')) await renameColumnIfPresent(db, 'sessions', 'checked_out_at', 'ended_at');
}

/** Step 99: both old statuses of a visit in progress or ended read "active". */
export async function convertLegacyVisitStatuses(db: Database): Promise<void> {
  await db.execute("UPDATE sessions SET status='active' WHERE status IN ('checked_in','checked_out')");
}

/** Steps 104 to 107: the rows of an old `drugs` table become prescription terms, then the table
 *  is dropped. The table goes only at the end, so an interrupted run is repeated in full, and
 *  the upsert keeps the larger weight and the later use. */
export async function migrateDrugs(db: Database): Promise<void> {
  const found = await db.select("SELECT name FROM sqlite_master WHERE type='table' AND name='drugs'");
  if (found.length === 0) return;
  const drugs = await db.select<{ name: unknown; weight: unknown; last_used_at: unknown }>(
    'SELECT name, weight, last_used_at FROM drugs',
  );
  for (const drug of drugs) {
    // A term cannot be NULL; such a row would fail the insert on every start.
    if (drug.name === null || drug.name === undefined) continue;
    const weight = typeof drug.weight === 'number' && drug.weight > 3 ? drug.weight : 3;
    const lastUsed = drug.last_used_at === null || drug.last_used_at === undefined ? null : String(drug.last_used_at);
    // MAX of the two stamps with COALESCE: SQLite's MAX gives NULL when either side is NULL,
    // which would erase the stored term's last use.
    await db.execute(
      `INSERT INTO text_suggestions (field_key, term, weight, last_used_at) VALUES ($1, $2, $3, $4)
       ON CONFLICT(field_key, term) DO UPDATE SET
         weight = MAX(text_suggestions.weight, excluded.weight),
         last_used_at = MAX(COALESCE(text_suggestions.last_used_at, excluded.last_used_at),
                            COALESCE(excluded.last_used_at, text_suggestions.last_used_at))`,
      [PRESCRIPTIONS_FIELD, String(drug.name), weight, lastUsed],
    );
  }
  await db.execute('DROP TABLE drugs');
}
