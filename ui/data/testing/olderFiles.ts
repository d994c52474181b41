// Database files of older releases, written out as the SQL that made them.

// A file from the time visits named their patient as a "subject" (beside the older patient_id
// and an animal_id), with the old check-in columns and statuses, an old `drugs` table, tables
// lacking their later columns, and visits that name no patient but have services and notes.
export const SUBJECT_ERA_FILE = `
CREATE TABLE patients (id INTEGER PRIMARY KEY AUTOINCREMENT, first_name TEXT NOT NULL, last_name TEXT NOT NULL,
  personal_number TEXT NOT NULL UNIQUE, date_of_birth TEXT NOT NULL, gender TEXT NOT NULL, email TEXT,
  phone TEXT NOT NULL, city TEXT NOT NULL, blood_type TEXT, allergies TEXT, medical_history TEXT,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP, updated_at DATETIME DEFAULT CURRENT_TIMESTAMP, sync_id TEXT);
CREATE INDEX idx_patients_sync_id ON patients(sync_id);
INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id) VALUES
  (1, 'Ana', 'Hoxha', 'J00000001', '1990-01-01', 'female', '', 'Tiranë', 'p-1'),
  (2, 'Besnik', 'Leka', 'J00000002', '1985-02-02', 'male', '', 'Durrës', 'p-2'),
  (3, 'Cima', 'Marku', 'J00000003', '2019-03-03', 'female', '', 'Vlorë', NULL);
CREATE TABLE services (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL);
INSERT INTO services (name) VALUES ('Vizitë');
CREATE TABLE users (id INTEGER PRIMARY KEY AUTOINCREMENT, name TEXT NOT NULL, role TEXT NOT NULL DEFAULT 'doctor');
INSERT INTO users (name) VALUES ('Dr. Lala');
CREATE TABLE sessions (id INTEGER PRIMARY KEY AUTOINCREMENT, phone TEXT, status TEXT NOT NULL DEFAULT 'scheduled',
  scheduled_at TEXT, scheduled_service_id INTEGER, checked_in_at TEXT, checked_out_at TEXT, assigned_user TEXT,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP, updated_at DATETIME DEFAULT CURRENT_TIMESTAMP,
  sync_id TEXT, device_id TEXT, needs_sync INTEGER DEFAULT 1, synced_at TEXT,
  patient_id INTEGER, animal_id INTEGER, subject_id INTEGER, subject_sync_id TEXT, subject_type TEXT, subject_name TEXT);
CREATE INDEX idx_sessions_subject_sync_id ON sessions(subject_sync_id);
CREATE INDEX idx_sessions_patient_id ON sessions(patient_id);
CREATE INDEX idx_sessions_subject_kind ON sessions(status) WHERE subject_type = 'patient';
INSERT INTO sessions (id, status, checked_in_at, checked_out_at, patient_id, animal_id, subject_id, subject_sync_id, subject_type, subject_name, sync_id) VALUES
  (1, 'checked_out', '2023-05-01 09:00:00', '2023-05-01 09:30:00', NULL, NULL, 1, 'p-1', 'patient', 'Ana Hoxha', 's-1'),
  (2, 'checked_in', '2023-05-02 10:00:00', NULL, 2, NULL, NULL, NULL, NULL, NULL, 's-2'),
  (3, 'checked_out', '2023-05-03 11:00:00', '2023-05-03 11:10:00', NULL, 1, 1, 'a-1', 'animal', 'Rex', 's-3'),
  (4, 'scheduled', NULL, NULL, NULL, NULL, NULL, NULL, NULL, NULL, 's-4'),
  (5, 'scheduled', NULL, NULL, NULL, NULL, 3, NULL, 'patient', 'Cima Marku', NULL);
CREATE TABLE session_services (id INTEGER PRIMARY KEY AUTOINCREMENT, session_id INTEGER REFERENCES sessions(id),
  session_sync_id TEXT, service_id INTEGER, name TEXT NOT NULL, price REAL DEFAULT 0, kind TEXT NOT NULL DEFAULT 'simple',
  notes TEXT, form_data TEXT, created_at DATETIME DEFAULT CURRENT_TIMESTAMP, updated_at DATETIME DEFAULT CURRENT_TIMESTAMP,
  sync_id TEXT, device_id TEXT, needs_sync INTEGER DEFAULT 1, synced_at TEXT);
INSERT INTO session_services (id, session_id, session_sync_id, name, price, kind, sync_id) VALUES
  (1, 1, 's-1', 'Vizitë', 20, 'simple', 'ss-1'),
  (2, 3, 's-3', 'Vaksinë', 15, 'simple', 'ss-2'),
  (3, 4, 's-4', 'Konsultë', 25, 'consultation', NULL);
CREATE TABLE general_service (id INTEGER PRIMARY KEY AUTOINCREMENT,
  session_service_id INTEGER NOT NULL REFERENCES session_services(id), session_id INTEGER REFERENCES sessions(id),
  service_id INTEGER, notes TEXT, created_at DATETIME DEFAULT CURRENT_TIMESTAMP, updated_at DATETIME DEFAULT CURRENT_TIMESTAMP);
INSERT INTO general_service (session_service_id, session_id, notes) VALUES (1, 1, 'kept'), (2, 3, 'animal');
CREATE TABLE general_consultation_service (id INTEGER PRIMARY KEY AUTOINCREMENT,
  session_service_id INTEGER NOT NULL REFERENCES session_services(id), session_id INTEGER REFERENCES sessions(id),
  service_id INTEGER, subjective TEXT, objective TEXT, assessment TEXT, plan TEXT, prescriptions TEXT,
  recommendations TEXT, bp TEXT, heart_rate TEXT, temperature TEXT, spo2 TEXT, weight TEXT, height TEXT,
  created_at DATETIME DEFAULT CURRENT_TIMESTAMP, updated_at DATETIME DEFAULT CURRENT_TIMESTAMP);
INSERT INTO general_consultation_service (session_service_id, session_id, subjective) VALUES (3, 4, 'orphan');
CREATE TABLE animals (id INTEGER PRIMARY KEY, sync_id TEXT);
INSERT INTO animals VALUES (1, 'a-1');
CREATE TABLE text_suggestions (id INTEGER PRIMARY KEY AUTOINCREMENT, field_key TEXT NOT NULL,
  term TEXT NOT NULL COLLATE NOCASE, weight INTEGER NOT NULL DEFAULT 0,
  last_used_at DATETIME DEFAULT CURRENT_TIMESTAMP, UNIQUE(field_key, term));
INSERT INTO text_suggestions (field_key, term, weight, last_used_at) VALUES
  ('consultation.prescriptions', 'IBUPROFEN', 5, '2023-03-03 00:00:00');
CREATE TABLE drugs (id INTEGER PRIMARY KEY, name TEXT, weight INTEGER, last_used_at TEXT);
INSERT INTO drugs (name, weight, last_used_at) VALUES
  ('amoxicillin', 7, '2023-01-01 10:00:00'), ('Ibuprofen', NULL, NULL), ('Kolloid', 1, '2023-02-02 00:00:00'), (NULL, 2, NULL);
`;
