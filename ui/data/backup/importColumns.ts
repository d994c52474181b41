// The columns the import writes, per table, with the value written when a backup row lacks the
// member. Only these names ever reach a statement: a row's own member names are never spliced
// into SQL, so a member named like SQL in a crafted file is passed over like any unknown one.
import type { SqlValue } from '../store/connection';
import type { BackupTable } from './format';

export interface ImportColumn {
  name: string;
  /** Written when the member is missing or null. */
  fallback: SqlValue;
}

/** A column list from names, or [name, fallback] pairs where a missing value has a default. */
export function columns(...entries: Array<string | [string, SqlValue]>): ImportColumn[] {
  return entries.map((entry) =>
    typeof entry === 'string' ? { name: entry, fallback: null } : { name: entry[0], fallback: entry[1] },
  );
}

const STAMPS = ['created_at', 'updated_at'] as const;
const DETAIL_HEAD = ['session_service_id', 'session_id', 'service_id'] as const;

/** Every column but `id`, which the import handles itself. */
export const IMPORT_COLUMNS: Readonly<Record<BackupTable, readonly ImportColumn[]>> = {
  patients: columns(
    'first_name',
    'last_name',
    'personal_number',
    'date_of_birth',
    'gender',
    'email',
    'phone',
    'city',
    'blood_type',
    'allergies',
    'medical_history',
    'parent_name',
    'deleted_at',
    ...STAMPS,
    'sync_id',
    'device_id',
    ['needs_sync', 0],
    'synced_at',
  ),
  services: columns(
    'name',
    ['icon', ''],
    ['color', 'gray'],
    ['price', 0],
    ['duration_minutes', 15],
    ['capture_kind', 'simple'],
    'deleted_at',
    ...STAMPS,
    'sync_id',
    'device_id',
    ['needs_sync', 0],
    'synced_at',
  ),
  sessions: columns(
    'patient_id',
    'patient_sync_id',
    'phone',
    ['status', 'active'],
    'scheduled_at',
    'scheduled_service_id',
    'scheduled_duration_minutes',
    'started_at',
    'ended_at',
    'assigned_user',
    'google_event_id',
    'sync_id',
    'device_id',
    ['needs_sync', 0],
    'synced_at',
    ...STAMPS,
  ),
  session_services: columns(
    'session_id',
    'session_sync_id',
    'service_id',
    ['name', ''],
    'icon',
    'color',
    ['price', 0],
    ['kind', 'simple'],
    'notes',
    'form_data',
    ['status', 'final'],
    'deleted_at',
    'sync_id',
    'device_id',
    ['needs_sync', 0],
    'synced_at',
    ...STAMPS,
  ),
  general_service: columns(...DETAIL_HEAD, 'notes', ...STAMPS),
  general_consultation_service: columns(
    ...DETAIL_HEAD,
    'subjective',
    'objective',
    'assessment',
    'plan',
    'prescriptions',
    'recommendations',
    'bp',
    'heart_rate',
    'temperature',
    'spo2',
    'weight',
    'height',
    ...STAMPS,
  ),
  pediatric_consultation_service: columns(
    ...DETAIL_HEAD,
    'weight_kg',
    'length_cm',
    'head_circumference_cm',
    'temperature',
    'feeding',
    'milestones',
    'notes',
    'vaccines_given',
    ...STAMPS,
  ),
  activities: columns(
    'entity_type',
    'entity_sync_id',
    'event_type',
    'occurred_at',
    ['seq', 0],
    'payload',
    'actor_name',
    'actor_user_sync_id',
    'sync_id',
    'device_id',
    ['needs_sync', 0],
    'synced_at',
    ...STAMPS,
  ),
  text_suggestions: columns('field_key', 'term', ['weight', 0], 'last_used_at'),
  pediatric_vaccinations: columns(
    'patient_id',
    'vaccine_key',
    'dose_number',
    'administered_at',
    'notes',
    'deleted_at',
    ...STAMPS,
  ),
  pediatric_vaccine_schedule: columns(
    'vaccine_name',
    'dose_number',
    'due_months',
    ['sort_order', 0],
    'deleted_at',
    ...STAMPS,
  ),
  patient_guardians: columns(
    'patient_id',
    ['name', ''],
    'relationship',
    'phone',
    'email',
    'address',
    'notes',
    ['is_primary', 0],
    ['sort_order', 0],
    'deleted_at',
    ...STAMPS,
  ),
};

/** A member's value as a bound parameter: text and finite numbers as they are, a switch as 1 or
 *  0, other JSON values (lists, objects) as their JSON text; null for a missing member. */
export function toSqlValue(value: unknown): SqlValue {
  if (value === null || value === undefined) return null;
  if (typeof value === 'string') return value;
  if (typeof value === 'number') return Number.isFinite(value) ? value : null;
  if (typeof value === 'boolean') return value ? 1 : 0;
  return JSON.stringify(value);
}

/** The row's value for each column, the column's fallback where the member is absent. */
export function columnValues(row: Record<string, unknown>, list: readonly ImportColumn[]): SqlValue[] {
  return list.map(({ name, fallback }) => {
    const value = Object.prototype.hasOwnProperty.call(row, name) ? toSqlValue(row[name]) : null;
    return value === null ? fallback : value;
  });
}

/** A row id or a reference to one: a positive whole number (also written as digits), else null. */
export function rowIdOf(value: unknown): number | null {
  const n = typeof value === 'number' ? value : typeof value === 'string' && /^\d+$/.test(value) ? Number(value) : NaN;
  return Number.isSafeInteger(n) && n > 0 ? n : null;
}
