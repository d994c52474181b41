import { afterEach, describe, expect, it, vi } from 'vitest';
import { bytesReader } from '../fixtures/backup/fileBytes';
import { olderBackupFile } from '../fixtures/backup/olderFile';
import { checkBackupText } from './checkBackupText';
import { checkBackupBytes } from './streamedCheck';

afterEach(() => {
  vi.restoreAllMocks();
});

const file = (fields: Record<string, unknown>) => JSON.stringify({ app: 'sanvelora-v2', exportedAt: '2024-05-01T10:00:00.000Z', data: { patients: [] }, ...fields });

// Every file is checked twice: as its whole text, and as the worker checks it, read in pieces of
// 4 KiB and its rows parsed a few at a time; both must come to the same answer.
const WAYS = [
  ['as its whole text', (text: string) => checkBackupText(text)],
  ['read in pieces', (text: string) => checkBackupBytes(bytesReader(text), { pieceBytes: 4096, batchBytes: 64 })],
] as const;

describe.each(WAYS)('checking a chosen backup file %s', (way, check) => {
  it.each([
    ['text that is not JSON', '{"app": "sanvelora-v2", "data": {', 'settings.data.parseError'],
    ['JSON that is a list', '[1, 2]', 'settings.data.invalidFile'],
    ['JSON that is null', 'null', 'settings.data.invalidFile'],
    ['JSON that is a number', '5', 'settings.data.invalidFile'],
    ['a foreign app tag', file({ app: 'other-app', version: '5.0' }), 'settings.data.invalidFile'],
    ['the tag in another case', file({ app: 'Sanvelora-v2', version: '5.0' }), 'settings.data.invalidFile'],
    ['no data', JSON.stringify({ app: 'sanvelora-v2', version: '5.0' }), 'settings.data.invalidFile'],
    ['data that is no object', file({ version: '5.0', data: 'rows' }), 'settings.data.invalidFile'],
    ['no version (read as 1.0)', file({}), 'settings.data.invalidFile'],
    ['version 1.0', file({ version: '1.0' }), 'settings.data.invalidFile'],
    ['version 2.0', file({ version: '2.0' }), 'settings.data.invalidFile'],
    ['version 4.5, without a step', file({ version: '4.5' }), 'settings.data.fileTooNew'],
    ['a version that is no number', file({ version: 'abc' }), 'settings.data.invalidFile'],
    ['version 5.1, from a later release', file({ version: '5.1' }), 'settings.data.fileTooNew'],
    ['version 6.0, from a later release', file({ version: '6.0' }), 'settings.data.fileTooNew'],
    ['version 10.0, from a later release', file({ version: '10.0' }), 'settings.data.fileTooNew'],
    ['an upgrade step refusing its data', file({ version: '3.0', data: { sessions: [] } }), 'settings.data.parseError'],
    ['an upgrade step refusing a row', file({ version: '3.0', data: { patients: [], sessions: ['not a row'] } }), 'settings.data.parseError'],
  ])('refuses %s', async (_, text, message) => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(await check(text)).toEqual({ ok: false, message });
  });

  it.runIf(way === 'as its whole text')('upgrades a 3.0 file through every step and keeps the version it had', () => {
    const check = checkBackupText(
      file({ version: '3.0', data: { patients: [{ id: 1, first_name: 'Era', parent_name: 'Drita' }], sessions: [{ id: 1, status: 'checked_out' }] } }),
    );
    expect(check.ok && check.version).toBe('3.0');
    if (!check.ok) return;
    expect(check.backup.version).toBe('5.0');
    expect(check.backup.data.sessions?.[0]).toMatchObject({ id: 1, status: 'active' });
    expect(check.backup.data.patient_guardians).toHaveLength(1);
  });

  it.runIf(way === 'as its whole text')('hands a current file on unchanged', () => {
    const text = file({ version: '5.0', data: { patients: [{ id: 1 }], sessions: [] } });
    expect(checkBackupText(text)).toEqual({ ok: true, backup: JSON.parse(text), version: '5.0' });
  });

  const patient = { id: 7, first_name: 'Era', last_name: 'Hoxha', personal_number: 'A1', date_of_birth: '2020-01-01', gender: 'female', phone: '069', city: 'Fier' };
  const visit = { id: 3, patient_id: 7, status: 'active' };
  const current = (data: Record<string, unknown>) => file({ version: '5.0', data: { patients: [patient], ...data } });

  it.each([
    ['an object as a first name', current({ patients: [{ ...patient, first_name: { nested: true } }] }), 'row 1 of "patients" (id 7): "first_name" holds an object'],
    ['a list as a city', current({ patients: [patient, { ...patient, id: 8, city: ['Fier'] }] }), 'row 2 of "patients" (id 8): "city" holds a list'],
    ['a switch as a phone number', current({ patients: [{ ...patient, phone: true }] }), '"phone" holds the switch true where text belongs'],
    ['a list as a price', current({ session_services: [{ id: 1, session_id: 3, name: 'Masazh', price: [12] }] }), 'row 1 of "session_services" (id 1): "price"'],
    ['an object as a dose number', current({ pediatric_vaccinations: [{ id: 2, patient_id: 7, vaccine_key: 'BCG', dose_number: { n: 1 }, administered_at: '2020-02-01' }] }), '"dose_number" holds an object'],
    ['an id that is no whole number', current({ patients: [{ ...patient, id: 7.5 }] }), 'row 1 of "patients" (id 7.5): "id" holds the number 7.5 where a whole number belongs'],
    ['an id that is a word', current({ sessions: [{ ...visit, id: 'three' }] }), '"sessions" (id "three"): "id" holds the text "three"'],
    ['a reference that is no whole number', current({ sessions: [{ ...visit, patient_id: 7.25 }] }), 'row 1 of "sessions" (id 3): "patient_id"'],
    ['a reference that is an object', current({ patient_guardians: [{ id: 1, patient_id: { id: 7 }, name: 'Drita' }] }), '"patient_guardians" (id 1): "patient_id" holds an object'],
    ['an object in an older file, found after its upgrade', file({ version: '3.0', data: { patients: [{ ...patient, last_name: { x: 1 } }] } }), '"patients" (id 7): "last_name"'],
    [
      'an object in the form data of an older file, found in the findings its upgrade makes',
      file({ version: '3.5', data: { patients: [patient], sessions: [visit], session_services: [{ id: 4, session_id: 3, name: 'Konsultë', kind: 'consultation', form_data: { subjective: { text: 'Kollë' } } }] } }),
      'row 1 of "general_consultation_service" (id 1): "subjective" holds an object',
    ],
  ])('refuses a file with %s before anything is written, naming the table and row in the console', async (_, text, logged) => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(await check(text)).toEqual({ ok: false, message: 'settings.data.invalidFile' });
    expect(log).toHaveBeenCalledWith('[settings] the backup file was refused:', expect.stringContaining(logged));
  });

  // JSON text of a value nested `levels` deep, written out as the file would hold it.
  const nested = (levels: number) => '['.repeat(levels) + ']'.repeat(levels);
  const withRaw = (data: Record<string, unknown>, raw: string) => current(data).replace('"RAW"', raw);

  it.each([
    [
      'a visit service priced 1e309',
      withRaw({ sessions: [visit], session_services: [{ id: 1, session_id: 3, name: 'Masazh', price: 'RAW' }] }, '1e309'),
      'settings.data.numberNotStorable',
      { table: 'session_services', row: '1', field: 'price' },
    ],
    [
      'a catalogue service priced -1e309',
      withRaw({ services: [{ id: 2, name: 'Masazh', price: 12 }, { id: 3, name: 'Vizitë', price: 'RAW' }] }, '-1e309'),
      'settings.data.numberNotStorable',
      { table: 'services', row: '2', field: 'price' },
    ],
    [
      'a number beyond any column inside the form data',
      withRaw({ sessions: [visit], session_services: [{ id: 1, session_id: 3, name: 'Konsultë', form_data: { weight: 'RAW' } }] }, '1e400'),
      'settings.data.numberNotStorable',
      { table: 'session_services', row: '1', field: 'form_data' },
    ],
    [
      'form data nested 100,000 levels deep',
      withRaw({ sessions: [visit], session_services: [{ id: 1, session_id: 3, name: 'Konsultë', form_data: 'RAW' }] }, nested(100_000)),
      'settings.data.valueTooDeep',
      { table: 'session_services', row: '1', field: 'form_data' },
    ],
    [
      'an event payload nested one level deeper than the store keeps',
      withRaw({ activities: [{ id: 1, entity_type: 'session', entity_sync_id: 's', event_type: 'session.created', occurred_at: '2024-01-01 08:00:00', payload: 'RAW' }] }, nested(1001)),
      'settings.data.valueTooDeep',
      { table: 'activities', row: '1', field: 'payload' },
    ],
  ])('refuses a file with %s, naming the table, row and field to the user', async (_, text, message, values) => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(await check(text)).toEqual({ ok: false, message, values });
  });

  it.each([
    ['numbers in text columns', current({ patients: [{ ...patient, phone: 69123, personal_number: 42 }] })],
    ['text in number columns, as a stored row of an older database can hold it', current({ services: [{ id: 2, name: 'Masazh', price: '', duration_minutes: '20' }] })],
    ['ids and references written as digits', current({ sessions: [{ ...visit, id: '3', patient_id: '7' }] })],
    ['switches in flag columns', current({ patient_guardians: [{ id: 1, patient_id: 7, name: 'Drita', is_primary: true }] })],
    ['objects and lists where the column holds JSON text', current({ sessions: [visit], session_services: [{ id: 1, session_id: 3, name: 'Konsultë', form_data: { plan: 'Pushim' } }], activities: [{ id: 1, entity_type: 'session', entity_sync_id: 's', event_type: 'session.created', occurred_at: '2024-01-01 08:00:00', payload: { scheduled_service_id: 1 } }], pediatric_consultation_service: [{ id: 1, session_service_id: 1, vaccines_given: [{ vaccineName: 'BCG', doseNumber: 1 }] }] })],
    ['nulls, required columns included (the import skips such rows as their table says)', current({ patients: [{ ...patient, first_name: null, email: null }], sessions: [{ ...visit, patient_id: null }] })],
    ['members of legacy columns, whatever they hold', current({ sessions: [{ ...visit, animal_id: { legacy: true } }] })],
    ['the file of an older release, through every upgrade step', JSON.stringify(olderBackupFile())],
    ['a payload nested as deep as the store keeps', current({ activities: [{ id: 1, entity_type: 'session', entity_sync_id: 's', event_type: 'session.created', occurred_at: '2024-01-01 08:00:00', payload: JSON.parse(nested(1000)) }] })],
    ['the largest finite number as a price', current({ services: [{ id: 2, name: 'Masazh', price: Number.MAX_VALUE }] })],
  ])('accepts %s', async (_, text) => {
    const log = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    expect(await check(text)).toMatchObject({ ok: true });
    expect(log).not.toHaveBeenCalled();
  });
});
