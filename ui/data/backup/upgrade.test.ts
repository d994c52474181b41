import { describe, expect, it } from 'vitest';

import {
  BackupTooNewError,
  BackupTooOldError,
  type BackupFile,
  getBackupVersion,
  InvalidBackupError,
  readBackupText,
} from './format';
import { migrateBackup } from './upgrade';

function deepFreeze<T>(value: T): T {
  if (typeof value === 'object' && value !== null) {
    for (const member of Object.values(value)) deepFreeze(member);
    Object.freeze(value);
  }
  return value;
}

function backupAt(version: string | undefined, data: Record<string, unknown>): BackupFile {
  const document: Record<string, unknown> = {
    appVersion: '1.2.0',
    exportedAt: '2023-03-01T10:00:00.000Z',
    app: 'sanvelora-v2',
    data,
  };
  if (version !== undefined) document.version = version;
  return deepFreeze(document) as BackupFile;
}

describe('reading the version and the file', () => {
  it.each([
    [undefined, '1.0'],
    [null, '1.0'],
    ['', '1.0'],
    ['3', '3'],
    ['4.0', '4.0'],
  ])('reads version %j as %j', (version, expected) => {
    expect(getBackupVersion({ version, data: {} })).toBe(expected);
  });

  it.each([
    ['a truncated file', '{"version":"5.0","app":"sanvelora-v2","data":{"patients":[{"id":1,'],
    ['text that is not JSON', 'sanvelora-backup'],
    ['a JSON list', '[]'],
    ['another application', '{"app":"sanvelora","data":{}}'],
    ['a file without data', '{"app":"sanvelora-v2"}'],
  ])('refuses %s', (_, text) => {
    expect(() => readBackupText(text)).toThrow(InvalidBackupError);
  });

  it('reads a tagged document as it is', () => {
    expect(readBackupText('{"version":"4.0","app":"sanvelora-v2","data":{"patients":[]}}')).toEqual({
      version: '4.0',
      app: 'sanvelora-v2',
      data: { patients: [] },
    });
  });
});

describe('the upgrade chain', () => {
  it('returns a document at the current version as the very same object', () => {
    const document = backupAt('5.0', { patients: 'not even a list' });
    expect(migrateBackup(document)).toBe(document);
  });

  it('brings a 3.0 document through every step without touching the input', () => {
    const patient = { id: 7, first_name: 'Ana', parent_name: 'Drita Hoxha', created_at: '2023-01-02 08:00:00' };
    const document = backupAt('3.0', { patients: [patient] });
    const upgraded = migrateBackup(document);

    expect(upgraded).toEqual({
      version: '5.0',
      appVersion: '1.2.0',
      exportedAt: '2023-03-01T10:00:00.000Z',
      app: 'sanvelora-v2',
      data: {
        patients: [patient],
        sessions: [],
        pediatric_growth_measurements: [],
        pediatric_vaccinations: [],
        pediatric_vaccine_schedule: [],
        general_service: [],
        general_consultation_service: [],
        pediatric_consultation_service: [],
        patient_guardians: [
          {
            id: 1,
            patient_id: 7,
            name: 'Drita Hoxha',
            relationship: 'guardian',
            phone: null,
            email: null,
            address: null,
            notes: null,
            is_primary: 1,
            sort_order: 0,
            deleted_at: null,
            created_at: '2023-01-02 08:00:00',
            updated_at: null,
          },
        ],
      },
    });
    expect(document.version).toBe('3.0');
    expect(Object.keys(document.data)).toEqual(['patients']);
  });

  it('gives 3.0 patients an empty parent name and keeps the ones they have', () => {
    const upgraded = migrateBackup(backupAt('3.0', { patients: [{ id: 1 }, { id: 2, parent_name: 'Besa' }] }));
    expect(upgraded.data.patients).toEqual([
      { id: 1, parent_name: null },
      { id: 2, parent_name: 'Besa' },
    ]);
  });

  it('moves the old visit times into the new columns and turns the old statuses into "active"', () => {
    const upgraded = migrateBackup(
      backupAt('3.1', {
        patients: [],
        sessions: [
          { id: 1, status: 'checked_out', checked_in_at: '2023-01-01T09:00:00.000Z', checked_out_at: '2023-01-01T09:30:00.000Z' },
          { id: 2, status: 'checked_in', started_at: '2023-01-02T09:00:00.000Z', checked_in_at: '2023-01-02T08:00:00.000Z' },
          { id: 3, status: 'scheduled', scheduled_at: '2023-02-01T10:00' },
          { id: 4, status: 'cancelled', checked_in_at: null },
        ],
      }),
    );
    expect(upgraded.data.sessions).toEqual([
      { id: 1, status: 'active', started_at: '2023-01-01T09:00:00.000Z', ended_at: '2023-01-01T09:30:00.000Z' },
      { id: 2, status: 'active', started_at: '2023-01-02T09:00:00.000Z', ended_at: null },
      { id: 3, status: 'scheduled', scheduled_at: '2023-02-01T10:00', started_at: null, ended_at: null },
      { id: 4, status: 'cancelled', started_at: null, ended_at: null },
    ]);
  });

  it('splits 3.5 form data into detail rows numbered per table', () => {
    const common = { session_id: 4, service_id: 2, created_at: '2023-01-01 09:00:00', updated_at: '2023-01-01 09:10:00' };
    const upgraded = migrateBackup(
      backupAt('3.5', {
        patients: [],
        session_services: [
          { id: 10, ...common, kind: 'consultation', form_data: '{"heartRate":72,"bp":"120/80","plan":"Rest"}' },
          { id: 11, ...common, kind: 'simple', notes: '' },
          { id: 12, ...common, kind: 'simple', notes: 'Bandage changed' },
          { id: 13, ...common, kind: 'consultation', form_data: 'not json' },
          { id: 14, ...common, kind: 'consultation', form_data: 'null', deleted_at: '2023-01-03T10:00:00.000Z' },
          { id: 15, ...common, kind: 'pediatric', form_data: { weightKg: 9.5, vaccinesGiven: [{ vaccineName: 'MMR', doseNumber: 1 }] } },
          { id: 16, session_id: 5, kind: 'pediatric' },
          { id: 17, ...common, notes: 'No kind at all' },
        ],
      }),
    );
    const emptyConsultation = {
      subjective: null,
      objective: null,
      assessment: null,
      plan: null,
      prescriptions: null,
      recommendations: null,
      bp: null,
      heart_rate: null,
      temperature: null,
      spo2: null,
      weight: null,
      height: null,
    };
    const head = (id: number, serviceId: number) => ({ id, session_service_id: serviceId, ...common });
    expect(upgraded.data.general_consultation_service).toEqual([
      { ...head(1, 10), ...emptyConsultation, heart_rate: 72, bp: '120/80', plan: 'Rest' },
      { ...head(2, 13), ...emptyConsultation },
      { ...head(3, 14), ...emptyConsultation },
    ]);
    const emptyPediatric = {
      weight_kg: null,
      length_cm: null,
      head_circumference_cm: null,
      temperature: null,
      feeding: null,
      milestones: null,
      notes: null,
    };
    expect(upgraded.data.pediatric_consultation_service).toEqual([
      { ...head(1, 15), ...emptyPediatric, weight_kg: 9.5, vaccines_given: '[{"vaccineName":"MMR","doseNumber":1}]' },
      {
        id: 2,
        session_service_id: 16,
        session_id: 5,
        service_id: null,
        created_at: null,
        updated_at: null,
        ...emptyPediatric,
        vaccines_given: '[]',
      },
    ]);
    expect(upgraded.data.general_service).toEqual([
      { ...head(1, 12), notes: 'Bandage changed' },
      { ...head(2, 17), notes: 'No kind at all' },
    ]);
    // The services themselves stay as they were, form data included.
    expect((upgraded.data.session_services as unknown[])[0]).toMatchObject({ form_data: '{"heartRate":72,"bp":"120/80","plan":"Rest"}' });
  });

  it('makes a guardian of each parent name only for patients without any guardian row', () => {
    const upgraded = migrateBackup(
      backupAt('4.0', {
        patients: [
          { id: 1, parent_name: 'Has a deleted guardian' },
          { id: 2, parent_name: '   ' },
          { id: 3, parent_name: ' Drita ', created_at: '2023-01-01 08:00:00', updated_at: '2023-01-05 08:00:00' },
          { id: 4, parent_name: '' },
          { id: 5, parent_name: 'Agim' },
        ],
        patient_guardians: [
          { id: 8, patient_id: 1, name: 'Old', deleted_at: '2023-01-01T00:00:00.000Z' },
          { patient_id: 9, name: 'Without id' },
        ],
      }),
    );
    const guardians = upgraded.data.patient_guardians as Array<Record<string, unknown>>;
    expect(guardians.map((g) => [g.id, g.patient_id, g.name])).toEqual([
      [8, 1, 'Old'],
      [undefined, 9, 'Without id'],
      [9, 3, ' Drita '],
      [10, 5, 'Agim'],
    ]);
    expect(guardians[2]).toMatchObject({ created_at: '2023-01-01 08:00:00', updated_at: '2023-01-05 08:00:00', is_primary: 1 });
  });

  it('refuses a version newer than the chain with BackupTooNewError', () => {
    const document = backupAt('6.0', { patients: [] });
    let failure: unknown;
    try {
      migrateBackup(document);
    } catch (error) {
      failure = error;
    }
    expect(failure).toBeInstanceOf(BackupTooNewError);
    expect(failure).toMatchObject({
      name: 'BackupTooNewError',
      fileVersion: '6.0',
      message: 'Backup format version "6.0" is newer than this app supports (5.0).',
    });
  });

  it.each([['2.0'], [undefined]])('refuses version %j, older than the chain, as too old', (version) => {
    const document = backupAt(version, { patients: [] });
    expect(() => migrateBackup(document)).toThrow(BackupTooOldError);
    expect(() => migrateBackup(document)).toThrow(/older than this app can read/);
  });

  it.each([
    ['3.0', { sessions: [] }],
    ['3.1', { patients: [], sessions: 'many' }],
    ['3.5', { patients: [], session_services: [1, 2] }],
    ['4.0', { patients: {} }],
  ])('fails with a general error on a %s member of the wrong shape', (version, data) => {
    const document = backupAt(version, data);
    let failure: unknown;
    try {
      migrateBackup(document);
    } catch (error) {
      failure = error;
    }
    expect(failure).toBeInstanceOf(Error);
    expect(failure).not.toBeInstanceOf(BackupTooNewError);
  });
});
