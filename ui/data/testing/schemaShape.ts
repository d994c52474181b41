// The shape a fresh database must have, written out from the schema's description rather than
// taken from schema.ts, and the reader that gives a database's actual shape in the same terms.
import type { Database } from '../store/connection';

// Columns as "name TYPE [NOT NULL] [DEFAULT value] [PK]", in table order.
const STAMPS = ['created_at DATETIME DEFAULT CURRENT_TIMESTAMP', 'updated_at DATETIME DEFAULT CURRENT_TIMESTAMP'];
const SYNC = ['sync_id TEXT', 'device_id TEXT', 'needs_sync INTEGER DEFAULT 1', 'synced_at TEXT'];
const DETAIL_HEAD = ['id INTEGER PK', 'session_service_id INTEGER NOT NULL', 'session_id INTEGER', 'service_id INTEGER'];
const text = (...names: string[]) => names.map((name) => `${name} TEXT`);

export const EXPECTED_COLUMNS: Record<string, string[]> = {
  patients: [
    'id INTEGER PK',
    'first_name TEXT NOT NULL',
    'last_name TEXT NOT NULL',
    'personal_number TEXT NOT NULL',
    'date_of_birth TEXT NOT NULL',
    'gender TEXT NOT NULL',
    'email TEXT',
    'phone TEXT NOT NULL',
    'city TEXT NOT NULL',
    ...text('blood_type', 'allergies', 'medical_history'),
    ...STAMPS,
    ...SYNC,
    ...text('deleted_at', 'parent_name'),
  ],
  settings: ['key TEXT PK', 'value TEXT NOT NULL'],
  patients_search: ['searched '],
  services: [
    'id INTEGER PK',
    'name TEXT NOT NULL',
    'price REAL NOT NULL DEFAULT 0',
    'created_at DATETIME',
    'updated_at DATETIME',
    ...SYNC,
    'duration_minutes INTEGER NOT NULL DEFAULT 15',
    "capture_kind TEXT NOT NULL DEFAULT 'simple'",
    'deleted_at TEXT',
    "icon TEXT NOT NULL DEFAULT ''",
    "color TEXT NOT NULL DEFAULT 'gray'",
  ],
  users: [
    'id INTEGER PK',
    'name TEXT NOT NULL',
    "role TEXT NOT NULL DEFAULT 'doctor'",
    "color TEXT NOT NULL DEFAULT ''",
    'created_at DATETIME',
    'updated_at DATETIME',
    ...SYNC,
    'deleted_at TEXT',
  ],
  text_suggestions: [
    'id INTEGER PK',
    'field_key TEXT NOT NULL',
    'term TEXT NOT NULL',
    'weight INTEGER NOT NULL DEFAULT 0',
    'last_used_at DATETIME DEFAULT CURRENT_TIMESTAMP',
  ],
  sessions: [
    'id INTEGER PK',
    'phone TEXT',
    "status TEXT NOT NULL DEFAULT 'scheduled'",
    'scheduled_at TEXT',
    'scheduled_service_id INTEGER',
    ...text('started_at', 'ended_at', 'assigned_user'),
    ...STAMPS,
    ...SYNC,
    'scheduled_duration_minutes INTEGER',
    'google_event_id TEXT',
    'patient_sync_id TEXT',
    'patient_id INTEGER',
  ],
  session_services: [
    'id INTEGER PK',
    'session_id INTEGER',
    'session_sync_id TEXT',
    'service_id INTEGER',
    'name TEXT NOT NULL',
    'price REAL DEFAULT 0',
    "kind TEXT NOT NULL DEFAULT 'simple'",
    ...text('notes', 'form_data'),
    "status TEXT NOT NULL DEFAULT 'final'",
    ...STAMPS,
    ...SYNC,
    ...text('deleted_at', 'icon', 'color'),
  ],
  pediatric_vaccinations: [
    'id INTEGER PK',
    'patient_id INTEGER NOT NULL',
    'vaccine_key TEXT NOT NULL',
    'dose_number INTEGER NOT NULL',
    'administered_at TEXT NOT NULL',
    ...text('notes', 'deleted_at'),
    ...STAMPS,
  ],
  pediatric_vaccine_schedule: [
    'id INTEGER PK',
    'vaccine_name TEXT NOT NULL',
    'dose_number INTEGER NOT NULL',
    'due_months INTEGER NOT NULL',
    'sort_order INTEGER NOT NULL DEFAULT 0',
    'deleted_at TEXT',
    ...STAMPS,
  ],
  patient_guardians: [
    'id INTEGER PK',
    'patient_id INTEGER NOT NULL',
    'name TEXT NOT NULL',
    ...text('relationship', 'phone', 'email', 'address', 'notes'),
    'is_primary INTEGER DEFAULT 0',
    'sort_order INTEGER DEFAULT 0',
    'deleted_at TEXT',
    ...STAMPS,
  ],
  general_service: [...DETAIL_HEAD, 'notes TEXT', ...STAMPS],
  general_consultation_service: [
    ...DETAIL_HEAD,
    ...text('subjective', 'objective', 'assessment', 'plan', 'prescriptions', 'recommendations'),
    ...text('bp', 'heart_rate', 'temperature', 'spo2', 'weight', 'height'),
    ...STAMPS,
  ],
  pediatric_consultation_service: [
    ...DETAIL_HEAD,
    ...text('weight_kg', 'length_cm', 'head_circumference_cm', 'temperature', 'feeding', 'milestones'),
    ...text('notes', 'vaccines_given'),
    ...STAMPS,
  ],
  activities: [
    'id INTEGER PK',
    'entity_type TEXT NOT NULL',
    'entity_sync_id TEXT NOT NULL',
    'event_type TEXT NOT NULL',
    'occurred_at TEXT NOT NULL',
    'seq INTEGER NOT NULL DEFAULT 0',
    ...text('payload', 'actor_name', 'actor_user_sync_id'),
    ...STAMPS,
    ...SYNC,
  ],
  sqlite_sequence: ['name ', 'seq '],
};

// "name on table(columns)" plus " unique" for every index the set-up makes.
export const EXPECTED_INDEXES = [
  'idx_activities_device_seq on activities(device_id, seq)',
  'idx_activities_entity on activities(entity_type, entity_sync_id, occurred_at)',
  'idx_activities_occurred_at on activities(occurred_at)',
  'idx_activities_sync_id on activities(sync_id) unique',
  'idx_general_consultation_service_session_service_id on general_consultation_service(session_service_id) unique',
  'idx_general_service_session_service_id on general_service(session_service_id) unique',
  'idx_patient_guardians_patient_id on patient_guardians(patient_id)',
  'idx_patients_city on patients(city)',
  'idx_patients_first_name on patients(first_name)',
  'idx_patients_last_name on patients(last_name)',
  'idx_patients_list_order on patients(deleted_at, null DESC, created_at DESC, first_name, last_name, personal_number, phone, city)',
  'idx_patients_personal_number on patients(personal_number)',
  'idx_patients_phone on patients(phone)',
  'idx_patients_quick_search on patients(deleted_at, first_name, last_name, phone, personal_number)',
  'idx_patients_sync_id on patients(sync_id) unique',
  'idx_pediatric_consultation_service_session_id on pediatric_consultation_service(session_id)',
  'idx_pediatric_consultation_service_session_service_id on pediatric_consultation_service(session_service_id) unique',
  'idx_pediatric_vaccinations_patient_id on pediatric_vaccinations(patient_id)',
  'idx_pediatric_vaccine_schedule_sort on pediatric_vaccine_schedule(sort_order, dose_number)',
  'idx_services_sync_id on services(sync_id) unique',
  'idx_session_services_created on session_services(deleted_at, null)',
  'idx_session_services_session_id on session_services(session_id)',
  'idx_session_services_session_sync_id on session_services(session_sync_id)',
  'idx_session_services_sync_id on session_services(sync_id) unique',
  'idx_sessions_booked_day on sessions(null)',
  'idx_sessions_ended on sessions(null)',
  'idx_sessions_patient_id on sessions(patient_id, ended_at, phone)',
  'idx_sessions_patient_sync_id on sessions(patient_sync_id)',
  'idx_sessions_scheduled_at on sessions(scheduled_at)',
  'idx_sessions_started on sessions(null)',
  'idx_sessions_status on sessions(status)',
  'idx_sessions_sync_id on sessions(sync_id) unique',
  'idx_text_suggestions_lookup on text_suggestions(field_key, weight DESC, last_used_at DESC)',
  'idx_users_sync_id on users(sync_id) unique',
];

export const EXPECTED_REFERENCES = [
  'general_consultation_service.session_id -> sessions.id',
  'general_consultation_service.session_service_id -> session_services.id',
  'general_service.session_id -> sessions.id',
  'general_service.session_service_id -> session_services.id',
  'patient_guardians.patient_id -> patients.id',
  'pediatric_consultation_service.session_id -> sessions.id',
  'pediatric_consultation_service.session_service_id -> session_services.id',
  'pediatric_vaccinations.patient_id -> patients.id',
  'session_services.session_id -> sessions.id',
];

export interface Shape {
  columns: Record<string, string[]>;
  indexes: string[];
  constraintIndexes: string[];
  references: string[];
}

export async function readShape(db: Database): Promise<Shape> {
  // A virtual table's own storage tables are its module's business, not the schema's.
  const tables = await db.select<{ name: string }>(
    `SELECT name FROM sqlite_master m WHERE type = 'table'
        AND NOT EXISTS (SELECT 1 FROM pragma_table_list l WHERE l.name = m.name AND l.type = 'shadow') ORDER BY rowid`,
  );
  const shape: Shape = { columns: {}, indexes: [], constraintIndexes: [], references: [] };
  for (const { name } of tables) {
    const columns = await db.select<{ name: string; type: string; notnull: number; dflt_value: string | null; pk: number }>(
      'SELECT name, type, "notnull", dflt_value, pk FROM pragma_table_info($1)',
      [name],
    );
    shape.columns[name] = columns.map(
      (c) =>
        `${c.name} ${c.type}${c.notnull ? ' NOT NULL' : ''}${c.dflt_value !== null ? ` DEFAULT ${c.dflt_value}` : ''}${c.pk ? ' PK' : ''}`,
    );
    const indexes = await db.select<{ name: string; unique: number; origin: string; partial: number }>(
      'SELECT name, "unique", origin, partial FROM pragma_index_list($1)',
      [name],
    );
    for (const index of indexes) {
      const keys = await db.select<{ name: string; desc: number }>(
        'SELECT name, "desc" FROM pragma_index_xinfo($1) WHERE "key" = 1 ORDER BY seqno',
        [index.name],
      );
      const described = `${index.name} on ${name}(${keys.map((k) => `${k.name}${k.desc ? ' DESC' : ''}`).join(', ')})${
        index.unique ? ' unique' : ''
      }${index.partial ? ' partial' : ''}`;
      (index.origin === 'c' ? shape.indexes : shape.constraintIndexes).push(described);
    }
    const references = await db.select<{ from: string; table: string; to: string }>(
      'SELECT "from", "table", "to" FROM pragma_foreign_key_list($1)',
      [name],
    );
    for (const ref of references) shape.references.push(`${name}.${ref.from} -> ${ref.table}.${ref.to}`);
  }
  shape.indexes.sort();
  shape.constraintIndexes.sort();
  shape.references.sort();
  return shape;
}

