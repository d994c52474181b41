// Rows of the tables as the SQL service gives them back: keyed by column name, integers and
// reals as numbers, NULL as null. The records the data operations hand to the screens are built
// from these in their own modules.

/** The database's UTC stamp text, YYYY-MM-DD HH:MM:SS (read it with `parseInstant`). */
export type DatabaseStamp = string;

export interface SyncColumns {
  sync_id: string | null;
  device_id: string | null;
  needs_sync: number | null;
  synced_at: string | null;
}

export interface PatientRow extends SyncColumns {
  id: number;
  first_name: string;
  last_name: string;
  personal_number: string;
  date_of_birth: string;
  gender: string;
  email: string | null;
  phone: string;
  city: string;
  blood_type: string | null;
  allergies: string | null;
  medical_history: string | null;
  created_at: DatabaseStamp | null;
  updated_at: DatabaseStamp | null;
  deleted_at: string | null;
  parent_name: string | null;
}

export interface SettingRow {
  key: string;
  value: string;
}

export interface ServiceRow extends SyncColumns {
  id: number;
  name: string;
  price: number | null;
  created_at: string | null;
  updated_at: string | null;
  duration_minutes: number;
  capture_kind: string;
  deleted_at: string | null;
  icon: string;
  color: string;
}

export interface UserRow extends SyncColumns {
  id: number;
  name: string;
  role: string;
  color: string;
  created_at: string | null;
  updated_at: string | null;
  deleted_at: string | null;
}

export interface TextSuggestionRow {
  id: number;
  field_key: string;
  term: string;
  weight: number;
  last_used_at: DatabaseStamp | null;
}

export interface SessionRow extends SyncColumns {
  id: number;
  phone: string | null;
  status: string;
  scheduled_at: string | null;
  scheduled_service_id: number | null;
  started_at: string | null;
  ended_at: string | null;
  assigned_user: string | null;
  created_at: DatabaseStamp | null;
  updated_at: DatabaseStamp | null;
  scheduled_duration_minutes: number | null;
  google_event_id: string | null;
  patient_sync_id: string | null;
  patient_id: number | null;
}

export interface SessionServiceRow extends SyncColumns {
  id: number;
  session_id: number | null;
  session_sync_id: string | null;
  service_id: number | null;
  name: string;
  price: number | null;
  kind: string;
  notes: string | null;
  form_data: string | null;
  status: string;
  created_at: DatabaseStamp | null;
  updated_at: DatabaseStamp | null;
  deleted_at: string | null;
  icon: string | null;
  color: string | null;
}

export interface PediatricVaccinationRow {
  id: number;
  patient_id: number;
  vaccine_key: string;
  dose_number: number;
  administered_at: string;
  notes: string | null;
  deleted_at: string | null;
  created_at: DatabaseStamp | null;
  updated_at: DatabaseStamp | null;
}

export interface PediatricVaccineScheduleRow {
  id: number;
  vaccine_name: string;
  dose_number: number;
  due_months: number;
  sort_order: number;
  deleted_at: string | null;
  created_at: DatabaseStamp | null;
  updated_at: DatabaseStamp | null;
}

export interface PatientGuardianRow {
  id: number;
  patient_id: number;
  name: string;
  relationship: string | null;
  phone: string | null;
  email: string | null;
  address: string | null;
  notes: string | null;
  is_primary: number | null;
  sort_order: number | null;
  deleted_at: string | null;
  created_at: DatabaseStamp | null;
  updated_at: DatabaseStamp | null;
}

interface DetailHead {
  id: number;
  session_service_id: number;
  session_id: number | null;
  service_id: number | null;
  created_at: DatabaseStamp | null;
  updated_at: DatabaseStamp | null;
}

export interface GeneralServiceRow extends DetailHead {
  notes: string | null;
}

export interface GeneralConsultationServiceRow extends DetailHead {
  subjective: string | null;
  objective: string | null;
  assessment: string | null;
  plan: string | null;
  prescriptions: string | null;
  recommendations: string | null;
  bp: string | null;
  heart_rate: string | null;
  temperature: string | null;
  spo2: string | null;
  weight: string | null;
  height: string | null;
}

export interface PediatricConsultationServiceRow extends DetailHead {
  weight_kg: string | null;
  length_cm: string | null;
  head_circumference_cm: string | null;
  temperature: string | null;
  feeding: string | null;
  milestones: string | null;
  notes: string | null;
  /** JSON array of {vaccineName, doseNumber}. */
  vaccines_given: string | null;
}

export interface ActivityRow {
  id: number;
  entity_type: string;
  entity_sync_id: string;
  event_type: string;
  /** ISO instant or database stamp, both UTC. */
  occurred_at: string;
  seq: number;
  payload: string | null;
  actor_name: string | null;
  actor_user_sync_id: string | null;
  created_at: DatabaseStamp | null;
  updated_at: DatabaseStamp | null;
  sync_id: string | null;
  device_id: string | null;
  needs_sync: number | null;
  synced_at: string | null;
}
