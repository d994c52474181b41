// The database's shape as the set-up makes it: each table's CREATE TABLE text and the columns it
// appends to the tables of older files, both derived from the table definitions in tables/, and
// the indexes. The set-up (setup.ts) applies these in order; every table and column name spliced
// into a statement anywhere in the set-up comes from the lists here.
import { addedDefinition, columnDefinition, sinceOf, type Since, TABLES, type TableName, type TableDefinition } from '../tables';


function createTableStatement(table: TableDefinition): string {
  const lines = [
    ...table.columns.filter((column) => sinceOf(column) === 'created').map(columnDefinition),
    ...(table.constraints ?? []),
  ];
  return `CREATE TABLE IF NOT EXISTS ${table.name} (\n  ${lines.join(',\n  ')}\n)`;
}

export const CREATE_TABLE = Object.fromEntries(TABLES.map((table) => [table.name, createTableStatement(table)])) as Record<
  TableName,
  string
>;

export interface IndexDefinition {
  name: string;
  table: TableName;
  /** The indexed columns as written in CREATE INDEX, in order. */
  columns: string;
  unique: boolean;
}

function index(name: string, table: TableName, columns: string, unique = false): IndexDefinition {
  return { name, table, columns, unique };
}

export function createIndexStatement(def: IndexDefinition): string {
  const unique = def.unique ? 'UNIQUE ' : '';
  return `CREATE ${unique}INDEX IF NOT EXISTS ${def.name} ON ${def.table}(${def.columns})`;
}

// Each index made right after its table is created.
export const TABLE_INDEXES: Partial<Record<TableName, IndexDefinition>> = {
  pediatric_vaccinations: index('idx_pediatric_vaccinations_patient_id', 'pediatric_vaccinations', 'patient_id'),
  pediatric_vaccine_schedule: index(
    'idx_pediatric_vaccine_schedule_sort',
    'pediatric_vaccine_schedule',
    'sort_order, dose_number',
  ),
  patient_guardians: index('idx_patient_guardians_patient_id', 'patient_guardians', 'patient_id'),
  general_service: index(
    'idx_general_service_session_service_id',
    'general_service',
    'session_service_id',
    true,
  ),
  general_consultation_service: index(
    'idx_general_consultation_service_session_service_id',
    'general_consultation_service',
    'session_service_id',
    true,
  ),
  pediatric_consultation_service: index(
    'idx_pediatric_consultation_service_session_service_id',
    'pediatric_consultation_service',
    'session_service_id',
    true,
  ),
};

/** The tables in the order the set-up creates them. */
export const TABLE_ORDER: readonly TableName[] = TABLES.map((table) => table.name);

export interface AddedColumn {
  table: TableName;
  column: string;
  definition: string;
}

/** The columns a step appends to the tables that lack them, table by table in creation order and
 *  each table's in its order: the columns added after a table's first definition, and the first
 *  definition's columns that tables of older releases lack. */
function addedIn(step: Exclude<Since, 'created'>): AddedColumn[] {
  return TABLES.flatMap((table) =>
    table.columns
      .filter((column) => (step === 'added' && column.addedToOlder !== undefined) || sinceOf(column) === step)
      .map((column) => ({ table: table.name, column: column.name, definition: addedDefinition(column) })),
  );
}

/** Columns appended to tables of older files, in the order they are added. */
export const ADDED_COLUMNS: readonly AddedColumn[] = addedIn('added');

/** Added to `sessions` after the legacy visit-subject steps, which may rename older columns into
 *  these names. */
export const SESSION_PATIENT_COLUMNS: readonly AddedColumn[] = addedIn('addedAfterVisitSubjects');

export const PATIENT_SEARCH_INDEXES: readonly IndexDefinition[] = [
  index('idx_patients_last_name', 'patients', 'last_name'),
  index('idx_patients_first_name', 'patients', 'first_name'),
  index('idx_patients_personal_number', 'patients', 'personal_number'),
  index('idx_patients_phone', 'patients', 'phone'),
  index('idx_patients_city', 'patients', 'city'),
  index('idx_text_suggestions_lookup', 'text_suggestions', 'field_key, weight DESC, last_used_at DESC'),
];

/** The patient list's order and filter, and the booking dialog's quick search, each in one index
 *  that also holds every column the searches test. A page is then read from the index in its
 *  order, stopping at the page's end, and a search or count reads the small index entries instead
 *  of whole rows, whose size grows with the medical history. The list's order names the latest
 *  change through julianday(), as its statement does, so that both stored time forms sort as the
 *  instants they denote. */
export const PATIENT_LIST_INDEXES: readonly IndexDefinition[] = [
  index(
    'idx_patients_list_order',
    'patients',
    'deleted_at, julianday(updated_at) DESC, created_at DESC, first_name, last_name, personal_number, phone, city',
  ),
  index('idx_patients_quick_search', 'patients', 'deleted_at, first_name, last_name, phone, personal_number'),
];

/** The tables whose rows the set-up gives a sync id when they lack one, in that order. */
export const SYNCED_TABLES = ['patients', 'services', 'users', 'sessions', 'session_services'] as const;
export type SyncedTable = (typeof SYNCED_TABLES)[number];

/** The unique sync-id indexes: the conflict targets of the sync exchange's upserts and of the
 *  activities backfill's INSERT OR IGNORE. */
export const SYNC_ID_INDEXES: Readonly<Record<SyncedTable | 'activities', IndexDefinition>> = {
  patients: index('idx_patients_sync_id', 'patients', 'sync_id', true),
  services: index('idx_services_sync_id', 'services', 'sync_id', true),
  users: index('idx_users_sync_id', 'users', 'sync_id', true),
  sessions: index('idx_sessions_sync_id', 'sessions', 'sync_id', true),
  session_services: index('idx_session_services_sync_id', 'session_services', 'sync_id', true),
  activities: index('idx_activities_sync_id', 'activities', 'sync_id', true),
};

export const VISIT_INDEXES: readonly IndexDefinition[] = [
  index('idx_sessions_status', 'sessions', 'status'),
  index('idx_sessions_scheduled_at', 'sessions', 'scheduled_at'),
  index('idx_session_services_session_id', 'session_services', 'session_id'),
  index('idx_session_services_session_sync_id', 'session_services', 'session_sync_id'),
  // The reports read the services of a date range by the instant each was added, through
  // datetime() as their statement compares it, so that both stored time forms are found.
  index('idx_session_services_created', 'session_services', 'deleted_at, datetime(created_at)'),
];

export const ACTIVITY_INDEXES: readonly IndexDefinition[] = [
  index('idx_activities_entity', 'activities', 'entity_type, entity_sync_id, occurred_at'),
  index('idx_activities_occurred_at', 'activities', 'occurred_at'),
  // Each appended event reads the largest sequence number of its device.
  index('idx_activities_device_seq', 'activities', 'device_id, seq'),
];

export const SESSION_PATIENT_INDEX: IndexDefinition = index(
  'idx_sessions_patient_sync_id',
  'sessions',
  'patient_sync_id',
);

/** The visits' reads, each of which asks for a few visits among all the practice's: one patient's
 *  (the record, the growth charts), the ended ones latest first (the past visits), today's (the
 *  home screen). Made
 *  once the legacy steps have given `sessions` its patient and time columns under their names.
 *  The times are indexed through the functions the reads compare them with: julianday() reads
 *  both stored UTC forms as the instants they denote, and a booking's date is its first ten
 *  characters. */
export const VISIT_READ_INDEXES: readonly IndexDefinition[] = [
  // A patient's visits; with the end and the phone, the past visits' count (also when it
  // searches the phones) goes patient by patient through the index alone.
  index('idx_sessions_patient_id', 'sessions', 'patient_id, ended_at, phone'),
  index('idx_sessions_ended', 'sessions', 'julianday(ended_at)'),
  index('idx_sessions_booked_day', 'sessions', 'substr(scheduled_at, 1, 10)'),
  index('idx_sessions_started', 'sessions', 'julianday(started_at)'),
  // A child's measurements, found from its visits.
  index('idx_pediatric_consultation_service_session_id', 'pediatric_consultation_service', 'session_id'),
];

/** The legacy index on the visit subject, replaced by `idx_sessions_patient_sync_id`. */
export const LEGACY_SUBJECT_INDEX = 'idx_sessions_subject_sync_id';

/** The tables holding a visit service's notes, one row per service at most. */
export const DETAIL_TABLES = [
  'general_service',
  'general_consultation_service',
  'pediatric_consultation_service',
] as const;
export type DetailTable = (typeof DETAIL_TABLES)[number];
