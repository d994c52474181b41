// Importing a backup: its rows are added to the open database table by table, one statement per
// row, parents before children, reporting progress and stopping between two batches of rows when
// asked.
//
// The whole import is one transaction, the rebuild of the projections included: it lands whole,
// or, cancelled, failed or cut off by a crash or a power cut, it leaves the practice as it was.
//
// Every row is put on the right record. Rows of the tables that carry a sync id are recognised by
// it: a row already present is not written again and its local id stands in for the backup's. A
// row that brings no sync id (an older or hand-made file) gets one derived from its own members,
// so that the same file imported again, or an interrupted import run once more, finds it too.
// A row keeps its backup id where that id is free here and gets a new one otherwise, and every
// reference to a patient, visit, visit service or catalogue entry is rewritten through the maps
// from backup ids to local ids. So a backup of another installation, or an older backup of this
// one, never attaches a visit, a vaccination, a guardian or a note to another patient that
// happens to have the same id, and a backup restored into a freshly reset database comes back
// with its own ids. A row whose parent was skipped is skipped too (and counted), instead of
// failing on the reference half-way through.
//
// Each row is one statement, and within a table the rows do not wait for each other's answers: the
// statements go a batch at a time, each batch one request (statementBatches.ts), a few batches on
// their way at once, and the connection's worker runs them in the order they were sent, so the
// database sees the very statements of a row-by-row import in the same order. Their answers are
// taken in that order too. A row that refers to another table's rows reads them from the maps,
// which that table filled before the next one began.
//
// The rows the set-up seeds say nothing of the practice: the default consultation service while
// nobody has used or changed it, and prescription terms at their seeded weight. A backup that
// brings its own of these replaces them, so a restore gives back its own catalogue and
// suggestion weights instead of holding both.
import { passedTheCheck } from './checkBackupText';
import { type BackupData, type BackupFile, type BackupRow, type BackupTable, InvalidBackupError, isRecord } from './format';
import { IMPORT_COLUMNS } from './importColumns';
import { checkBackupRows } from './rowKinds';
import { derivedSyncId } from './rowSyncId';
import { migrateBackup } from './upgrade';
import { type Importer, tableDefinition } from '../tables';
import { columnValues, rowIdOf, toSqlValue } from '../tables/incomingRow';
import type { Database, ExecuteResult, SqlValue } from '../store/connection';
import { executing, type PlannedStatement, selecting, sendInBatches } from '../store/statementBatches';
import { getDb, inImmediateTransaction } from '../store/db';
import { getDeviceId } from '../store/device';
import { rebuildProjections } from '../records/projections';
import { PackedTexts } from '../common/packedTexts';
import { DEFAULT_PRESCRIPTION_TERMS, DEFAULT_SERVICE, PRESCRIPTIONS_FIELD, SEEDED_TERM_WEIGHT } from '../store/seeds';

export interface ImportProgress {
  patients: number;
  totalPatients: number;
  sessions: number;
  totalSessions: number;
  activities: number;
  totalActivities: number;
}

/** Owned by the caller, who sets `cancelled` to stop the import between two batches of rows. */
export interface ImportCancelToken {
  cancelled: boolean;
}

export interface ImportResult {
  /** True when the import stopped at the token's request: nothing of the backup was stored. */
  cancelled: boolean;
  /** Rows written, per table (schedule rows also when they replaced a row of the same id); after a
   *  cancel, those it had written before it stopped and took back. */
  added: Record<BackupTable, number>;
  /** Rows not written, per table: already present, refused by a rule of the table, or children
   *  of a skipped row. */
  skipped: Record<BackupTable, number>;
}

/** The order of the tables: every table before the tables whose rows refer to it. */
export const IMPORT_ORDER: readonly BackupTable[] = [
  'patients',
  'services',
  'sessions',
  'session_services',
  'general_service',
  'general_consultation_service',
  'pediatric_consultation_service',
  'activities',
  'text_suggestions',
  'pediatric_vaccinations',
  'pediatric_vaccine_schedule',
  'patient_guardians',
];

type Outcome = 'added' | 'skipped';

/** The tables of a kind of importer, in import order. */
const importedBy = (kind: Importer) => IMPORT_ORDER.filter((table) => tableDefinition(table).importer === kind);

/** The tables whose rows are records recognised by their sync id, which other rows name. */
const RECORD_TABLES = importedBy('bySyncId');

interface Mapped {
  id: number;
  /** The record was in the database before this import. */
  existed: boolean;
  /** Its sync id, in `ImportState.syncIds`. */
  syncIdAt: number;
  /** The local record of its parent (a visit service's visit), null when it names none. */
  parentId?: number | null;
}

interface ImportState {
  db: Database;
  /** Per record table, the backup's row ids to the local records they stand for. */
  records: Record<string, Map<number, Mapped>>;
  /** The records' sync ids, kept packed (packedTexts.ts): there is one for every record of the
   *  file until the import ends. */
  syncIds: PackedTexts;
  /** Sync ids of the records skipped here whose events the log holds: their events are skipped
   *  too. */
  skippedSyncIds: Set<string>;
}

// ---------------------------------------------------------------------------------------------
// Statements, built once from the fixed column lists.

/** The id expression: the backup's id where it is free here, else NULL (a new id). */
const idWhereFree = (table: BackupTable) =>
  `CASE WHEN $1 IS NULL OR EXISTS (SELECT 1 FROM ${table} WHERE id = $1) THEN NULL ELSE $1 END`;

function placeholders(count: number, from = 2): string {
  return Array.from({ length: count }, (_, i) => `$${i + from}`).join(', ');
}

function insertSql(table: BackupTable, tail = ''): string {
  const names = IMPORT_COLUMNS[table].map((c) => c.name);
  return `INSERT OR IGNORE INTO ${table} (id, ${names.join(', ')})
    SELECT ${idWhereFree(table)}, ${placeholders(names.length)}${tail}`;
}

/** The same insert, but only while the table holds no row equal in the columns of any one of
 *  the lists given (`id` standing for the backup's own id). */
function insertUnlessSameSql(table: BackupTable, ...alternatives: ReadonlyArray<readonly string[]>): string {
  const names = IMPORT_COLUMNS[table].map((c) => c.name);
  const parameter = (column: string) => (column === 'id' ? '$1' : `$${names.indexOf(column) + 2}`);
  const absentChecks = alternatives.map(
    (same) => `NOT EXISTS (SELECT 1 FROM ${table} WHERE ${same.map((column) => `${column} IS ${parameter(column)}`).join(' AND ')})`,
  );
  return insertSql(table, ` WHERE ${absentChecks.join(' AND ')}`);
}

/** The column that names a row's parent (the visit service of a findings row, say). */
function parentColumn(table: BackupTable): string | undefined {
  return tableDefinition(table).columns.find((column) => column.refersTo?.parent)?.name;
}

/** The unique column by which a row already here is recognised: the sync id of a record or an
 *  event, the visit service of a findings row. The insert looks for it first: one that only met
 *  the unique index would still take a new id from the table's counter before being ignored, so
 *  importing a file again would move the counters on every run. */
function recognisedBy(table: BackupTable): string | undefined {
  const importer = tableDefinition(table).importer;
  if (importer === 'bySyncId' || importer === 'event') return 'sync_id';
  if (importer === 'detail') return parentColumn(table);
  return undefined;
}

const INSERT: Record<BackupTable, string> = Object.fromEntries(
  IMPORT_ORDER.map((table) => {
    const key = recognisedBy(table);
    return [table, key === undefined ? insertSql(table) : insertUnlessSameSql(table, [key])];
  }),
) as Record<BackupTable, string>;

// A guardian or vaccination of a patient that was already here is written only when that patient
// has no such row: an older backup of this database then adds nothing twice. Guardians carry no
// sync id; one of this database is known first by what an edit never changes (its id, patient
// and creation time), so a guardian renamed since the backup is not added again under its old
// name, and only then by its name.
const INSERT_GUARDIAN_UNLESS_SAME = insertUnlessSameSql(
  'patient_guardians',
  ['id', 'patient_id', 'created_at'],
  ['patient_id', 'name'],
);
const INSERT_VACCINATION_UNLESS_SAME = insertUnlessSameSql('pediatric_vaccinations', [
  'patient_id',
  'vaccine_key',
  'dose_number',
]);

// A term already present (letter case of A to Z ignored) keeps the larger weight and the later of
// the two last uses; an empty last use on either side never wipes the other. Otherwise the term is
// inserted. One request: the merge, the insert of a term still absent, and whether it was added.
const SUGGESTION_MERGE_OR_INSERT = `UPDATE text_suggestions SET
    weight = MAX(weight, $4),
    last_used_at = CASE
      WHEN NULLIF($5, '') IS NULL THEN last_used_at
      WHEN NULLIF(last_used_at, '') IS NULL THEN $5
      WHEN julianday($5) > julianday(last_used_at) THEN $5
      ELSE last_used_at END
  WHERE field_key = $2 AND term = $3;
  ${insertSql('text_suggestions', ' WHERE NOT EXISTS (SELECT 1 FROM text_suggestions WHERE field_key = $2 AND term = $3)')};
  SELECT changes() AS added`;

// The schedule is the practice's setting, not a record: the backup's doses replace those of the
// same id, creation time included, so that a restore gives the schedule back as it was.
const SCHEDULE_UPSERT = (() => {
  const names = IMPORT_COLUMNS.pediatric_vaccine_schedule.map((c) => c.name);
  return `INSERT INTO pediatric_vaccine_schedule (id, ${names.join(', ')}) VALUES ($1, ${placeholders(names.length)})
    ON CONFLICT(id) DO UPDATE SET ${names.map((name) => `${name} = excluded.${name}`).join(', ')}`;
})();

// ---------------------------------------------------------------------------------------------
// Values.

function valuesOf(table: BackupTable, row: BackupRow, overrides: Record<string, SqlValue> = {}): SqlValue[] {
  const list = IMPORT_COLUMNS[table];
  const values = columnValues(row, list);
  list.forEach(({ name }, i) => {
    if (Object.prototype.hasOwnProperty.call(overrides, name)) values[i] = overrides[name];
  });
  return [rowIdOf(row.id), ...values];
}

function absent(value: unknown): boolean {
  return value === null || value === undefined;
}

function textOrNull(value: unknown): string | null {
  return typeof value === 'string' && value !== '' ? value : null;
}

/** The sync columns of a row: its own sync id, or where it brings none one derived from the row
 *  itself (so that a second run recognises it), marked for the exchange with this installation's
 *  device id where the row names no device either. */
async function syncColumns(
  table: BackupTable,
  row: BackupRow,
): Promise<{ sync_id: string; device_id: SqlValue; needs_sync?: number }> {
  const own = textOrNull(row.sync_id);
  if (own !== null) return { sync_id: own, device_id: toSqlValue(row.device_id) };
  const device_id = absent(row.device_id) ? getDeviceId() : toSqlValue(row.device_id);
  return { sync_id: await derivedSyncId(table, row), device_id, needs_sync: 1 };
}

/** The insert of a row recognised by its sync id, followed in the same request by the local
 *  record it now stands for: the new row's id, or else the id of the row already holding that
 *  sync id (none when the table refused the row for another rule). */
const INSERT_BY_SYNC_ID: Partial<Record<BackupTable, string>> = Object.fromEntries(
  RECORD_TABLES.map((table) => {
    const syncId = `$${IMPORT_COLUMNS[table].findIndex((c) => c.name === 'sync_id') + 2}`;
    return [
      table,
      `${INSERT[table]};
       SELECT CASE WHEN changes() > 0 THEN last_insert_rowid() ELSE (SELECT id FROM ${table} WHERE sync_id = ${syncId}) END AS id,
              changes() > 0 AS added`,
    ];
  }),
);

/** What a row comes to before any answer: an outcome known at once, or its statement. */
type Planned = PlannedStatement<Outcome>;

const known = (outcome: Outcome): Planned => ({ known: outcome });

function added(result: ExecuteResult): Outcome {
  return result.rowsAffected > 0 ? 'added' : 'skipped';
}

/** The insert of a row recognised by its sync id; `settle` gets the local record it now stands
 *  for, or null when the table refused it (a required value missing, a unique value of another
 *  record). */
function insertBySyncId(
  state: ImportState,
  table: BackupTable,
  syncId: string,
  values: SqlValue[],
  settle: (mapped: Mapped | null) => Outcome,
): Planned {
  return selecting<{ id: number | null; added: number }, Outcome>(INSERT_BY_SYNC_ID[table]!, values, (rows) => {
    const row = rows[0];
    const mapped = row === undefined || row.id === null ? null : { id: Number(row.id), existed: !row.added, syncIdAt: state.syncIds.add(syncId) };
    return settle(mapped);
  });
}

function remember(map: Map<number, Mapped>, row: BackupRow, mapped: Mapped | null): void {
  const id = rowIdOf(row.id);
  if (id !== null && mapped !== null) map.set(id, mapped);
}

/** A reference through the map of the table it names: `undefined` when the row names a record
 *  the map does not hold, null when it names none. */
function through(state: ImportState, table: string, value: unknown): Mapped | null | undefined {
  if (absent(value)) return null;
  const id = rowIdOf(value);
  return id === null ? undefined : state.records[table]?.get(id);
}

function serviceIdThrough(state: ImportState, value: unknown): number | null {
  return through(state, 'services', value)?.id ?? null;
}

// ---------------------------------------------------------------------------------------------
// The tables.

/** A record: recognised by its sync id, its references rewritten to the local records. It is
 *  skipped when its parent was skipped or is not in the file, and also when it names no parent
 *  but the parent's sync id beside it belongs to a record skipped here; it keeps the parent's
 *  sync id where it names a parent. A record that is skipped takes its events with it. */
function recordImporter(table: BackupTable) {
  const definition = tableDefinition(table);
  const references = definition.columns.flatMap((column) => (column.refersTo ? [{ column: column.name, ...column.refersTo }] : []));
  const parent = references.find((reference) => reference.parent);
  const skipsEvents = definition.events !== undefined;
  return async (state: ImportState, row: BackupRow): Promise<Planned> => {
    const sync = await syncColumns(table, row);
    const overrides: Record<string, SqlValue> = { ...sync };
    let parentId: number | null = null;
    if (parent) {
      const named = through(state, parent.table, row[parent.column]);
      const linkedSyncId = parent.syncIdIn === undefined ? null : textOrNull(row[parent.syncIdIn]);
      if (named === undefined || (named === null && linkedSyncId !== null && state.skippedSyncIds.has(linkedSyncId))) {
        if (skipsEvents) state.skippedSyncIds.add(sync.sync_id);
        return known('skipped');
      }
      parentId = named?.id ?? null;
      overrides[parent.column] = parentId;
      if (parent.syncIdIn !== undefined) overrides[parent.syncIdIn] = named ? state.syncIds.at(named.syncIdAt) : linkedSyncId;
    }
    for (const reference of references) {
      if (reference !== parent) overrides[reference.column] = through(state, reference.table, row[reference.column])?.id ?? null;
    }
    return insertBySyncId(state, table, sync.sync_id, valuesOf(table, row, overrides), (mapped) => {
      if (mapped !== null && parent) mapped.parentId = parentId;
      remember(state.records[table], row, mapped);
      if (mapped === null && skipsEvents) state.skippedSyncIds.add(sync.sync_id);
      return mapped === null || mapped.existed ? 'skipped' : 'added';
    });
  };
}

function detailImporter(table: BackupTable) {
  return async (state: ImportState, row: BackupRow): Promise<Planned> => {
    const service = through(state, 'session_services', row.session_service_id);
    if (!service) return known('skipped'); // no visit service named, or one that was skipped
    const session = through(state, 'sessions', row.session_id);
    const values = valuesOf(table, row, {
      session_service_id: service.id,
      session_id: session === null ? null : (session?.id ?? service.parentId ?? null),
      service_id: serviceIdThrough(state, row.service_id),
    });
    // A visit service that already has its detail row keeps it (unique `session_service_id`).
    return executing(INSERT[table], values, added);
  };
}

/** The payload with the catalogue id it names (the booked service of a visit, the service of an
 *  added visit service) rewritten to this database's id for the same entry. */
function remappedPayload(state: ImportState, row: BackupRow): SqlValue {
  const payload = toSqlValue(row.payload);
  const key =
    row.event_type === 'session.created'
      ? 'scheduled_service_id'
      : row.event_type === 'session_service.added'
        ? 'service_id'
        : null;
  if (key === null || typeof payload !== 'string') return payload;
  let parsed: unknown;
  try {
    parsed = JSON.parse(payload);
  } catch {
    return payload;
  }
  if (!isRecord(parsed) || absent(parsed[key])) return payload;
  const local = serviceIdThrough(state, parsed[key]);
  if (local === parsed[key]) return payload;
  return JSON.stringify({ ...parsed, [key]: local });
}

async function importActivity(state: ImportState, row: BackupRow): Promise<Planned> {
  const entity = textOrNull(row.entity_sync_id);
  if (entity !== null && state.skippedSyncIds.has(entity)) return known('skipped');
  const values = valuesOf('activities', row, { ...(await syncColumns('activities', row)), payload: remappedPayload(state, row) });
  return executing(INSERT.activities, values, added);
}

async function importSuggestion(state: ImportState, row: BackupRow): Promise<Planned> {
  if (absent(row.field_key) || absent(row.term)) return known('skipped');
  return selecting<{ added: number }, Outcome>(SUGGESTION_MERGE_OR_INSERT, valuesOf('text_suggestions', row), (rows) =>
    rows[0]?.added ? 'added' : 'skipped',
  );
}

/** The insert of a row of a patient already here: only while that patient has no such row. */
const UNLESS_SAME: Partial<Record<BackupTable, string>> = {
  patient_guardians: INSERT_GUARDIAN_UNLESS_SAME,
  pediatric_vaccinations: INSERT_VACCINATION_UNLESS_SAME,
};

function childOfPatient(table: BackupTable) {
  const unlessSame = UNLESS_SAME[table];
  if (unlessSame === undefined) throw new Error(`No rule says when a row of "${table}" is already here`);
  return async (state: ImportState, row: BackupRow): Promise<Planned> => {
    const patient = through(state, 'patients', row.patient_id);
    if (!patient) return known('skipped'); // no patient named, or one that was skipped
    const values = valuesOf(table, row, { patient_id: patient.id });
    return executing(patient.existed ? unlessSame : INSERT[table], values, added);
  };
}

async function importScheduleDose(state: ImportState, row: BackupRow): Promise<Planned> {
  return executing(SCHEDULE_UPSERT, valuesOf('pediatric_vaccine_schedule', row), () => 'added');
}

type ImportRow = (state: ImportState, row: BackupRow) => Promise<Planned>;

const IMPORTER_OF: Record<Importer, (table: BackupTable) => ImportRow> = {
  bySyncId: recordImporter,
  detail: detailImporter,
  childOfPatient,
  event: () => importActivity,
  suggestion: () => importSuggestion,
  scheduleDose: () => importScheduleDose,
};

const IMPORTERS = Object.fromEntries(
  IMPORT_ORDER.map((table) => [table, IMPORTER_OF[tableDefinition(table).importer!](table)]),
) as Record<BackupTable, ImportRow>;

// ---------------------------------------------------------------------------------------------
// Seeds that yield to the backup's own rows.

/** The default consultation service, when the set-up's seed is still exactly as seeded and
 *  nothing refers to it, yields to a backup that brings a consultation service of its own: the
 *  seed is only made while no such service exists. */
async function removeUntouchedDefaultService(state: ImportState, batches: AsyncIterable<readonly BackupRow[]>): Promise<void> {
  let consultation = false;
  const backupSyncIds = new Set<unknown>();
  for await (const rows of batches) {
    for (const row of rows) {
      consultation ||= row.capture_kind === 'consultation';
      backupSyncIds.add(row.sync_id);
    }
  }
  if (!consultation) return;
  const s = DEFAULT_SERVICE;
  const candidates = await state.db.select<{ id: number; sync_id: string | null }>(
    `SELECT id, sync_id FROM services
      WHERE name = $1 AND icon = $2 AND color = $3 AND price = $4 AND duration_minutes = $5 AND capture_kind = $6
        AND created_at IS NULL AND updated_at IS NULL AND deleted_at IS NULL AND synced_at IS NULL
        AND NOT EXISTS (SELECT 1 FROM session_services WHERE service_id = services.id)
        AND NOT EXISTS (SELECT 1 FROM sessions WHERE scheduled_service_id = services.id)
        AND NOT EXISTS (SELECT 1 FROM general_service WHERE service_id = services.id)
        AND NOT EXISTS (SELECT 1 FROM general_consultation_service WHERE service_id = services.id)
        AND NOT EXISTS (SELECT 1 FROM pediatric_consultation_service WHERE service_id = services.id)`,
    [s.name, s.icon, s.color, s.price, s.durationMinutes, s.captureKind],
  );
  for (const candidate of candidates) {
    if (backupSyncIds.has(candidate.sync_id)) continue; // the backup's own copy of this very row
    await state.db.execute('DELETE FROM services WHERE id = $1', [candidate.id]);
  }
}

/** SQLite's NOCASE folds A to Z only. */
function foldAscii(text: string): string {
  return text.replace(/[A-Z]/g, (letter) => letter.toLowerCase());
}

/** Seeded prescription terms still at their seeded weight yield to the backup's rows of the
 *  same terms, with the backup's weight, last use and id. A backup row that is this very row
 *  (same id, spelling, weight and last use) changes nothing and is left to the merge. */
async function removeUntouchedSeedTerms(state: ImportState, batches: AsyncIterable<readonly BackupRow[]>): Promise<void> {
  const brought = new Map<string, BackupRow>();
  for await (const rows of batches) {
    for (const row of rows) {
      if (row.field_key === PRESCRIPTIONS_FIELD && typeof row.term === 'string') brought.set(foldAscii(row.term), row);
    }
  }
  if (brought.size === 0) return;
  const seeds = DEFAULT_PRESCRIPTION_TERMS.map((_, i) => `$${i + 3}`).join(', ');
  const untouched = await state.db.select<{ id: number; term: string; weight: number; last_used_at: string | null }>(
    `SELECT id, term, weight, last_used_at FROM text_suggestions WHERE field_key = $1 AND weight = $2 AND term IN (${seeds})`,
    [PRESCRIPTIONS_FIELD, SEEDED_TERM_WEIGHT, ...DEFAULT_PRESCRIPTION_TERMS],
  );
  for (const seed of untouched) {
    const theirs = brought.get(foldAscii(seed.term));
    if (theirs === undefined) continue;
    const same =
      rowIdOf(theirs.id) === seed.id &&
      theirs.term === seed.term &&
      theirs.weight === seed.weight &&
      toSqlValue(theirs.last_used_at) === seed.last_used_at;
    if (!same) await state.db.execute('DELETE FROM text_suggestions WHERE id = $1', [seed.id]);
  }
}

/** Read before the first row of their table is written: each reads the table's rows once more. */
const BEFORE_FIRST_ROW: Partial<Record<BackupTable, (state: ImportState, rows: AsyncIterable<readonly BackupRow[]>) => Promise<void>>> = {
  services: removeUntouchedDefaultService,
  text_suggestions: removeUntouchedSeedTerms,
};

// ---------------------------------------------------------------------------------------------
// The import.

/** The rows of a backup as the import reads them: how many each table brings, and its rows a
 *  batch at a time, in the table's order. The next batch is asked for once the last one is taken,
 *  and a table's batches can be read more than once. */
export interface BackupRows {
  counts: Record<BackupTable, number>;
  /** `patients` is a list: a file without one is refused. */
  hasPatientList: boolean;
  batches(table: BackupTable): AsyncIterable<readonly BackupRow[]>;
}

/** The document's tables as lists of rows, checked before anything is written: `patients` must
 *  be a list, every table member present a list of row objects, and every value the import reads
 *  of its column's kind (rowKinds.ts) unless `rowsChecked`. */
function rowsOfDocument(backup: BackupFile, rowsChecked: boolean): BackupRows {
  if (!isRecord(backup) || !isRecord(backup.data)) throw new InvalidBackupError('it has no "data" object');
  const data = backup.data as BackupData;
  if (!Array.isArray(data.patients)) throw new InvalidBackupError('it has no "patients" list');
  if (!rowsChecked) checkBackupRows(data);
  const tables = {} as Record<BackupTable, BackupRow[]>;
  for (const table of IMPORT_ORDER) tables[table] = data[table] ?? [];
  return {
    counts: Object.fromEntries(IMPORT_ORDER.map((table) => [table, tables[table].length])) as Record<BackupTable, number>,
    hasPatientList: true,
    batches: async function* (table) {
      yield tables[table];
    },
  };
}

/** After every interval-th row of a counted table and after its last. */
export function reportInterval(total: number): number {
  return Math.max(50, Math.floor(total / 100));
}

function perTable(): Record<BackupTable, number> {
  return Object.fromEntries(IMPORT_ORDER.map((table) => [table, 0])) as Record<BackupTable, number>;
}

/** The most row statements one request carries. */
const STATEMENTS_PER_BATCH = 256;

/** How many batches of a table may be on their way to the database at once, and how many rows at
 *  least: a table of small batches keeps as many rows on their way as one of large ones. */
const BATCHES_IN_FLIGHT = 4;
const ROWS_IN_FLIGHT = 32;

/** A batch holds at most a hundredth of its table: a small table goes row by row, and a row that
 *  fails or a Cancel stops the sending within a hundredth of the table however large it is. */
function statementsPerBatch(total: number): number {
  return Math.min(STATEMENTS_PER_BATCH, Math.max(1, Math.floor(total / 100)));
}

/** The longest the import holds the page's thread in one go, in ms. */
const SLICE_MS = 8;

/** The token stopped the import: what it wrote is rolled back with this. */
class ImportStopped extends Error {
  constructor(readonly result: ImportResult) {
    super('the import was cancelled');
  }
}

/** Adds the backup's rows to the database; see the top of this module. Upgrades the document
 *  first (a failure there, or a document of the wrong shape, writes nothing) unless it is one the
 *  file check handed on, then writes every row and rebuilds every projection in one transaction:
 *  a failure, or `cancelled` true when the token stopped it, leaves the database as it was. */
export async function importAllData(
  backup: BackupFile,
  cancel?: ImportCancelToken,
  onProgress?: (progress: ImportProgress) => void,
): Promise<ImportResult> {
  const db = await getDb();
  const checked = passedTheCheck(backup);
  return importInTransaction(db, rowsOfDocument(checked ? backup : migrateBackup(backup), checked), cancel, onProgress);
}

/** Adds rows already upgraded and checked (a file read in pieces, see chosenBackup.ts), as
 *  `importAllData` adds a document's. */
export async function importBackupRows(
  rows: BackupRows,
  cancel?: ImportCancelToken,
  onProgress?: (progress: ImportProgress) => void,
): Promise<ImportResult> {
  const db = await getDb();
  if (!rows.hasPatientList) throw new InvalidBackupError('it has no "patients" list');
  return importInTransaction(db, rows, cancel, onProgress);
}

async function importInTransaction(
  db: Database,
  rows: BackupRows,
  cancel: ImportCancelToken | undefined,
  onProgress: ((progress: ImportProgress) => void) | undefined,
): Promise<ImportResult> {
  const nothingToWrite = IMPORT_ORDER.every((table) => rows.counts[table] === 0);
  if (cancel?.cancelled && !nothingToWrite) return { cancelled: true, added: perTable(), skipped: perTable() };
  try {
    return await inImmediateTransaction(db, () => importRows(db, rows, cancel, onProgress), { readsMeanwhile: true });
  } catch (error) {
    if (error instanceof ImportStopped) return { ...error.result, cancelled: true };
    throw error;
  }
}

/** The rows of a table one after the other, across its batches. */
function rowCursor(batches: AsyncIterable<readonly BackupRow[]>) {
  const iterator = batches[Symbol.asyncIterator]();
  let batch: readonly BackupRow[] = [];
  let at = 0;
  return {
    async next(): Promise<BackupRow> {
      while (at >= batch.length) {
        const step = await iterator.next();
        if (step.done) throw new InvalidBackupError('the file holds fewer rows than were counted in it');
        batch = step.value;
        at = 0;
      }
      return batch[at++];
    },
    /** Stops the reading of the rows not taken. */
    async close(): Promise<void> {
      await iterator.return?.();
    },
  };
}

/** The rows of every table, then the rebuild; throws `ImportStopped` when the token stops it. */
async function importRows(
  db: Database,
  source: BackupRows,
  cancel: ImportCancelToken | undefined,
  onProgress: ((progress: ImportProgress) => void) | undefined,
): Promise<ImportResult> {
  const progress: ImportProgress = {
    patients: 0,
    totalPatients: source.counts.patients,
    sessions: 0,
    totalSessions: source.counts.sessions,
    activities: 0,
    totalActivities: source.counts.activities,
  };
  const counted: Partial<Record<BackupTable, 'patients' | 'sessions' | 'activities'>> = {
    patients: 'patients',
    sessions: 'sessions',
    activities: 'activities',
  };
  const state: ImportState = {
    db,
    records: Object.fromEntries(RECORD_TABLES.map((table) => [table, new Map()])) as ImportState['records'],
    skippedSyncIds: new Set(),
    syncIds: new PackedTexts(),
  };
  const result: ImportResult = { cancelled: false, added: perTable(), skipped: perTable() };

  for (const table of IMPORT_ORDER) {
    const total = source.counts[table];
    const count = counted[table];
    const interval = reportInterval(total);
    const take = (outcome: Outcome, i: number) => {
      result[outcome][table] += 1;
      if (count) {
        progress[count] = i + 1;
        if ((i + 1) % interval === 0 || i + 1 === total) onProgress?.({ ...progress });
      }
    };
    const rows = rowCursor(source.batches(table));
    const perBatch = statementsPerBatch(total);
    let stopped: boolean;
    try {
      stopped = await sendInBatches(db, total, {
        stopped: () => cancel?.cancelled === true,
        plan: async (i) => {
          if (i === 0) await BEFORE_FIRST_ROW[table]?.(state, source.batches(table));
          return IMPORTERS[table](state, await rows.next());
        },
        take,
        // Progress is reported once every row it counts is written, so that a cancel set from the
        // callback stops the very next row.
        waitsAfter: (i) => count !== undefined && ((i + 1) % interval === 0 || i + 1 === total),
        statementsPerBatch: perBatch,
        inFlight: Math.max(BATCHES_IN_FLIGHT, Math.ceil(ROWS_IN_FLIGHT / perBatch)),
        sliceMs: SLICE_MS,
      });
    } finally {
      await rows.close();
    }
    if (stopped) throw new ImportStopped(result);
  }
  await rebuildProjections();
  return result;
}
