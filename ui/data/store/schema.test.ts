import { describe, expect, it } from 'vitest';

import { useSqlHost } from '../testing/host';
import { EXPECTED_COLUMNS, EXPECTED_INDEXES, EXPECTED_REFERENCES, readShape } from '../testing/schemaShape';
import { openRawDatabase, openWindow } from '../testing/window';

const host = useSqlHost();

describe('a fresh database', () => {
  it('has the fourteen tables and the patient search index with their columns in order, the indexes and the references', async () => {
    const win = await openWindow(host.current);
    await win.db.initDatabase();
    const shape = await readShape(await openRawDatabase(host.current));
    expect(shape.columns).toEqual(EXPECTED_COLUMNS);
    expect(Object.keys(shape.columns)).toEqual([
      'patients',
      'sqlite_sequence',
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
      'patients_search',
    ]);
    expect(shape.indexes).toEqual(EXPECTED_INDEXES);
    expect(shape.constraintIndexes).toEqual([
      'sqlite_autoindex_patients_1 on patients(personal_number) unique',
      'sqlite_autoindex_settings_1 on settings(key) unique',
      'sqlite_autoindex_text_suggestions_1 on text_suggestions(field_key, term) unique',
    ]);
    expect(shape.references).toEqual(EXPECTED_REFERENCES);
  });

  it('enforces its constraints', async () => {
    const win = await openWindow(host.current);
    await win.db.initDatabase();
    const db = await openRawDatabase(host.current);
    const patient = (personalNumber: string, syncId: string | null) =>
      db.execute(
        `INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id)
         VALUES ('Ana', 'Hoxha', $1, '2020-01-01', 'female', '', 'Tiranë', $2)`,
        [personalNumber, syncId],
      );
    const term = (fieldKey: string, value: string) =>
      db.execute('INSERT INTO text_suggestions (field_key, term) VALUES ($1, $2)', [fieldKey, value]);

    await patient('A1', null);
    await patient('A2', null); // any number of rows may lack a sync id
    await expect(patient('A1', 'x')).rejects.toMatch(/UNIQUE constraint failed: patients.personal_number/);
    await patient('A3', 'same');
    await expect(patient('A4', 'same')).rejects.toMatch(/UNIQUE constraint failed: patients.sync_id/);

    await term('notes', 'Kollë');
    await expect(term('notes', 'KOLLë')).rejects.toBe('UNIQUE constraint failed: text_suggestions.field_key, text_suggestions.term');
    await term('notes', 'kollË'); // NOCASE folds only A to Z: ë and Ë differ
    await term('other', 'kollë');

    const visit = await db.execute("INSERT INTO sessions (patient_id, status) VALUES (1, 'active')");
    const service = await db.execute("INSERT INTO session_services (session_id, name) VALUES ($1, 'Konsultë')", [
      visit.lastInsertId,
    ]);
    await db.execute('INSERT INTO general_service (session_service_id, notes) VALUES ($1, $2)', [service.lastInsertId, 'a']);
    await expect(
      db.execute('INSERT INTO general_service (session_service_id, notes) VALUES ($1, $2)', [service.lastInsertId, 'b']),
    ).rejects.toMatch(/UNIQUE constraint failed: general_service.session_service_id/);
    await expect(db.execute("INSERT INTO session_services (session_id, name) VALUES (999, 'X')")).rejects.toBe(
      'FOREIGN KEY constraint failed',
    );
  });
});
