// The set-up that brings whatever file it finds (none yet, one of this version, or one of an
// older version) to the current schema and seeds, run by the first data call of every window.
// Every step tests the database itself, so each is repeatable and, on an up-to-date database,
// the whole list changes nothing. Its last step marks the file as set up by this version
// (setupMark.ts), which only the windows opened after the main window's start read.
//
// The steps run inside one BEGIN IMMEDIATE … COMMIT on the window's own connection (each
// statement is its own request, but the SQL service runs a window's statements in order on one
// connection). The set-up is therefore atomic, a failed one leaves the file as it was, and two
// windows starting together take turns instead of interleaving their checks.
import type { Database } from './connection';
import { runOneTimeBackfills } from './backfills';
import { addColumnIfMissing, columnNames } from './columns';
import { ensureDeviceId } from './device';
import {
  convertLegacyVisitStatuses,
  deleteVisitsWithoutPatient,
  migrateDrugs,
  migrateLegacyVisitSubjects,
  renameLegacyVisitTimes,
} from './legacy';
import { ensurePatientSearchIndex } from './patientSearchIndex';
import {
  ACTIVITY_INDEXES,
  ADDED_COLUMNS,
  type AddedColumn,
  CREATE_TABLE,
  createIndexStatement,
  type IndexDefinition,
  LEGACY_SUBJECT_INDEX,
  PATIENT_LIST_INDEXES,
  PATIENT_SEARCH_INDEXES,
  SESSION_PATIENT_COLUMNS,
  SESSION_PATIENT_INDEX,
  SYNC_ID_INDEXES,
  SYNCED_TABLES,
  TABLE_INDEXES,
  TABLE_ORDER,
  VISIT_INDEXES,
  VISIT_READ_INDEXES,
} from './schema';
import { seedDefaultService, seedPrescriptionTerms, seedVaccineSchedule } from './seeds';
import { writeSetUpMark } from './setupMark';
import { backfillSyncIds, ensureUniqueSyncIdIndex } from './syncIds';

async function createIndexes(db: Database, defs: readonly IndexDefinition[]): Promise<void> {
  for (const def of defs) await db.execute(createIndexStatement(def));
}

/** Adds the columns in their order, reading each table's column list once. */
async function addMissingColumns(db: Database, columns: readonly AddedColumn[]): Promise<void> {
  const known = new Map<string, string[]>();
  for (const { table, column, definition } of columns) {
    let present = known.get(table);
    if (!present) {
      present = await columnNames(db, table);
      known.set(table, present);
    }
    await addColumnIfMissing(db, table, column, definition, present);
  }
}

/** The steps after the open, in their order. */
export async function runSetupSteps(db: Database): Promise<void> {
  // The tables, each followed by the index made with it.
  for (const table of TABLE_ORDER) {
    await db.execute(CREATE_TABLE[table]);
    const index = TABLE_INDEXES[table];
    if (index) await db.execute(createIndexStatement(index));
  }
  await addMissingColumns(db, ADDED_COLUMNS);
  await createIndexes(db, PATIENT_SEARCH_INDEXES);
  await createIndexes(db, PATIENT_LIST_INDEXES);
  await ensurePatientSearchIndex(db);
  for (const table of SYNCED_TABLES) await ensureUniqueSyncIdIndex(db, SYNC_ID_INDEXES[table]);
  await createIndexes(db, VISIT_INDEXES);
  await ensureUniqueSyncIdIndex(db, SYNC_ID_INDEXES.activities);
  await createIndexes(db, ACTIVITY_INDEXES);

  // The device id comes before every step that writes it into rows.
  await ensureDeviceId(db);
  await backfillSyncIds(db);

  // Visits of older files: the patient link, the visits without a patient, the old time
  // columns and statuses, all before the backfills read the visits.
  const firstVisitColumns = await columnNames(db, 'sessions');
  await migrateLegacyVisitSubjects(db, firstVisitColumns);
  await addMissingColumns(db, SESSION_PATIENT_COLUMNS);
  await deleteVisitsWithoutPatient(db);
  await db.execute(`DROP INDEX IF EXISTS ${LEGACY_SUBJECT_INDEX}`);
  await createIndexes(db, [SESSION_PATIENT_INDEX]);
  await renameLegacyVisitTimes(db);
  await convertLegacyVisitStatuses(db);
  await createIndexes(db, VISIT_READ_INDEXES);

  // The activity sequence counter is not loaded here: reading the device's largest `seq` scans
  // the whole log, which would make every window start grow with the history. The first append
  // loads it (the backfills write seq 0 and do not use it).
  await runOneTimeBackfills(db);

  // The drugs migration comes before the term seeds, which then raise every term to weight 3.
  await migrateDrugs(db);
  await seedPrescriptionTerms(db);
  await seedDefaultService(db);
  await seedVaccineSchedule(db);

  await writeSetUpMark(db);
}
