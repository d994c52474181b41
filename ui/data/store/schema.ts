// The database's shape: the fourteen tables in their first definitions, the columns added to
// older tables, and the indexes. The set-up (setup.ts) applies these in order; every table and
// column name spliced into a statement anywhere in the set-up comes from the lists here.

const STAMPS = `created_at DATETIME DEFAULT CURRENT_TIMESTAMP,
  updated_at DATETIME DEFAULT CURRENT_TIMESTAMP`;

const SYNC_COLUMNS = `sync_id TEXT,
  device_id TEXT,
  needs_sync INTEGER DEFAULT 1,
  synced_at TEXT`;

const DETAIL_HEAD = `id INTEGER PRIMARY KEY AUTOINCREMENT,
  session_service_id INTEGER NOT NULL REFERENCES session_services(id),
  session_id INTEGER REFERENCES sessions(id),
  service_id INTEGER`;

export type TableName =
  | 'patients'
  | 'settings'
  | 'services'
  | 'users'
  | 'text_suggestions'
  | 'sessions'
  | 'session_services'
  | 'pediatric_vaccinations'
  | 'pediatric_vaccine_schedule'
  | 'patient_guardians'
  | 'general_service'
  | 'general_consultation_service'
  | 'pediatric_consultation_service'
  | 'activities';

export const CREATE_TABLE: Record<TableName, string> = {
  patients: `CREATE TABLE IF NOT EXISTS patients (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  first_name TEXT NOT NULL,
  last_name TEXT NOT NULL,
  personal_number TEXT NOT NULL UNIQUE,
  date_of_birth TEXT NOT NULL,
  gender TEXT NOT NULL,
  email TEXT,
  phone TEXT NOT NULL,
  city TEXT NOT NULL,
  blood_type TEXT,
  allergies TEXT,
  medical_history TEXT,
  ${STAMPS}
)`,
  settings: `CREATE TABLE IF NOT EXISTS settings (
  key TEXT PRIMARY KEY,
  value TEXT NOT NULL
)`,
  services: `CREATE TABLE IF NOT EXISTS services (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  price REAL NOT NULL DEFAULT 0
)`,
  users: `CREATE TABLE IF NOT EXISTS users (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  name TEXT NOT NULL,
  role TEXT NOT NULL DEFAULT 'doctor',
  color TEXT NOT NULL DEFAULT ''
)`,
  text_suggestions: `CREATE TABLE IF NOT EXISTS text_suggestions (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  field_key TEXT NOT NULL,
  term TEXT NOT NULL COLLATE NOCASE,
  weight INTEGER NOT NULL DEFAULT 0,
  last_used_at DATETIME DEFAULT CURRENT_TIMESTAMP,
  UNIQUE(field_key, term)
)`,
  sessions: `CREATE TABLE IF NOT EXISTS sessions (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  phone TEXT,
  status TEXT NOT NULL DEFAULT 'scheduled',
  scheduled_at TEXT,
  scheduled_service_id INTEGER,
  started_at TEXT,
  ended_at TEXT,
  assigned_user TEXT,
  ${STAMPS},
  ${SYNC_COLUMNS}
)`,
  session_services: `CREATE TABLE IF NOT EXISTS session_services (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  session_id INTEGER REFERENCES sessions(id),
  session_sync_id TEXT,
  service_id INTEGER,
  name TEXT NOT NULL,
  price REAL DEFAULT 0,
  kind TEXT NOT NULL DEFAULT 'simple',
  notes TEXT,
  form_data TEXT,
  status TEXT NOT NULL DEFAULT 'final',
  ${STAMPS},
  ${SYNC_COLUMNS}
)`,
  pediatric_vaccinations: `CREATE TABLE IF NOT EXISTS pediatric_vaccinations (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  patient_id INTEGER NOT NULL REFERENCES patients(id),
  vaccine_key TEXT NOT NULL,
  dose_number INTEGER NOT NULL,
  administered_at TEXT NOT NULL,
  notes TEXT,
  deleted_at TEXT,
  ${STAMPS}
)`,
  pediatric_vaccine_schedule: `CREATE TABLE IF NOT EXISTS pediatric_vaccine_schedule (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  vaccine_name TEXT NOT NULL,
  dose_number INTEGER NOT NULL,
  due_months INTEGER NOT NULL,
  sort_order INTEGER NOT NULL DEFAULT 0,
  deleted_at TEXT,
  ${STAMPS}
)`,
  patient_guardians: `CREATE TABLE IF NOT EXISTS patient_guardians (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  patient_id INTEGER NOT NULL REFERENCES patients(id),
  name TEXT NOT NULL,
  relationship TEXT,
  phone TEXT,
  email TEXT,
  address TEXT,
  notes TEXT,
  is_primary INTEGER DEFAULT 0,
  sort_order INTEGER DEFAULT 0,
  deleted_at TEXT,
  ${STAMPS}
)`,
  general_service: `CREATE TABLE IF NOT EXISTS general_service (
  ${DETAIL_HEAD},
  notes TEXT,
  ${STAMPS}
)`,
  general_consultation_service: `CREATE TABLE IF NOT EXISTS general_consultation_service (
  ${DETAIL_HEAD},
  subjective TEXT,
  objective TEXT,
  assessment TEXT,
  plan TEXT,
  prescriptions TEXT,
  recommendations TEXT,
  bp TEXT,
  heart_rate TEXT,
  temperature TEXT,
  spo2 TEXT,
  weight TEXT,
  height TEXT,
  ${STAMPS}
)`,
  pediatric_consultation_service: `CREATE TABLE IF NOT EXISTS pediatric_consultation_service (
  ${DETAIL_HEAD},
  weight_kg TEXT,
  length_cm TEXT,
  head_circumference_cm TEXT,
  temperature TEXT,
  feeding TEXT,
  milestones TEXT,
  notes TEXT,
  vaccines_given TEXT,
  ${STAMPS}
)`,
  activities: `CREATE TABLE IF NOT EXISTS activities (
  id INTEGER PRIMARY KEY AUTOINCREMENT,
  entity_type TEXT NOT NULL,
  entity_sync_id TEXT NOT NULL,
  event_type TEXT NOT NULL,
  occurred_at TEXT NOT NULL,
  seq INTEGER NOT NULL DEFAULT 0,
  payload TEXT,
  actor_name TEXT,
  actor_user_sync_id TEXT,
  ${STAMPS},
  ${SYNC_COLUMNS}
)`,
};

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
export const TABLE_ORDER: readonly TableName[] = [
  'patients',
  'settings',
  'services',
  'users',
  'text_suggestions',
  'sessions',
  'session_services',
  'pediatric_vaccinations',
  'pediatric_vaccine_schedule',
  'patient_guardians',
  'general_service',
  'general_consultation_service',
  'pediatric_consultation_service',
  'activities',
];

export interface AddedColumn {
  table: TableName;
  column: string;
  definition: string;
}

function added(table: TableName, columns: Array<[string, string]>): AddedColumn[] {
  return columns.map(([column, definition]) => ({ table, column, definition }));
}

/** Columns appended to tables of older files, in the order they are added. */
export const ADDED_COLUMNS: readonly AddedColumn[] = [
  ...added('patients', [
    ['sync_id', 'TEXT'],
    ['device_id', 'TEXT'],
    ['needs_sync', 'INTEGER DEFAULT 1'],
    ['synced_at', 'TEXT'],
    ['deleted_at', 'TEXT'],
    ['parent_name', 'TEXT'],
  ]),
  ...added('services', [
    ['price', 'REAL DEFAULT 0'],
    ['created_at', 'DATETIME'],
    ['updated_at', 'DATETIME'],
    ['sync_id', 'TEXT'],
    ['device_id', 'TEXT'],
    ['needs_sync', 'INTEGER DEFAULT 1'],
    ['synced_at', 'TEXT'],
    ['duration_minutes', 'INTEGER NOT NULL DEFAULT 15'],
    ['capture_kind', "TEXT NOT NULL DEFAULT 'simple'"],
    ['deleted_at', 'TEXT'],
    ['icon', "TEXT NOT NULL DEFAULT ''"],
    ['color', "TEXT NOT NULL DEFAULT 'gray'"],
  ]),
  ...added('sessions', [
    ['scheduled_duration_minutes', 'INTEGER'],
    ['google_event_id', 'TEXT'],
  ]),
  ...added('session_services', [
    ['status', "TEXT NOT NULL DEFAULT 'final'"],
    ['deleted_at', 'TEXT'],
    ['icon', 'TEXT'],
    ['color', 'TEXT'],
  ]),
  ...added('users', [
    ['color', "TEXT NOT NULL DEFAULT ''"],
    ['created_at', 'DATETIME'],
    ['updated_at', 'DATETIME'],
    ['sync_id', 'TEXT'],
    ['device_id', 'TEXT'],
    ['needs_sync', 'INTEGER DEFAULT 1'],
    ['synced_at', 'TEXT'],
    ['deleted_at', 'TEXT'],
  ]),
];

/** Added to `sessions` after the legacy visit-subject steps, which may rename older columns into
 *  these names. */
export const SESSION_PATIENT_COLUMNS: readonly AddedColumn[] = added('sessions', [
  ['patient_sync_id', 'TEXT'],
  ['patient_id', 'INTEGER'],
]);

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
];

export const SESSION_PATIENT_INDEX: IndexDefinition = index(
  'idx_sessions_patient_sync_id',
  'sessions',
  'patient_sync_id',
);

/** The legacy index on the visit subject, replaced by `idx_sessions_patient_sync_id`. */
export const LEGACY_SUBJECT_INDEX = 'idx_sessions_subject_sync_id';

/** The tables holding a visit service's notes, one row per service at most. */
export const DETAIL_TABLES = [
  'general_service',
  'general_consultation_service',
  'pediatric_consultation_service',
] as const;
