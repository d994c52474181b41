import { describe, expect, it } from 'vitest';

import type { PatientInput } from './patients';
import { useSqlHost } from '../testing/host';
import { openStore, patientInput, type TestStore } from '../testing/store';

const host = useSqlHost();

// One fixed personal number, so that the duplicate-number cases meet it.
function input(overrides: Partial<PatientInput> = {}): PatientInput {
  return patientInput({ personalNumber: 'J00000001A', ...overrides });
}

async function row(store: TestStore, id: number) {
  const [found] = await store.db.select<Record<string, unknown>>('SELECT * FROM patients WHERE id = $1', [id]);
  return found;
}

async function events(store: TestStore) {
  return store.db.select<{ entity_sync_id: string; event_type: string; payload: string | null }>(
    'SELECT entity_sync_id, event_type, payload FROM activities ORDER BY id',
  );
}

describe('registering a patient', () => {
  it('stores every field as passed, empty optional texts included, with its event and two hook runs', async () => {
    const store = await openStore(host.current);
    let hookRuns = 0;
    store.writeHook.registerWriteHook(() => {
      hookRuns += 1;
    });
    const id = await store.patients.addPatient(input({ phone: '069 123 4567' }));

    expect(id).toBeGreaterThan(0);
    const stored = await row(store, id);
    expect(stored).toMatchObject({
      first_name: 'Arta',
      phone: '069 123 4567',
      email: '',
      blood_type: '',
      allergies: '',
      medical_history: '',
      parent_name: '',
      device_id: store.device.getDeviceId(),
      needs_sync: 1,
      deleted_at: null,
    });
    expect(stored.sync_id).toMatch(/^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$/);
    const [created] = await events(store);
    expect(created).toEqual({
      entity_sync_id: stored.sync_id,
      event_type: 'patient.created',
      payload: JSON.stringify(input({ phone: '069 123 4567' })),
    });
    expect(hookRuns).toBe(2);
    expect(await store.patients.getPatientById(id)).toEqual({
      id,
      firstName: 'Arta',
      lastName: 'Hoxha',
      personalNumber: 'J00000001A',
      dateOfBirth: '2019-03-04',
      gender: 'female',
      email: '',
      phone: '069 123 4567',
      city: 'Tiranë',
      bloodType: '',
      allergies: '',
      medicalHistory: '',
      parentName: '',
      createdAt: stored.created_at,
    });
  });

  it.each([
    ['of a live patient', false],
    ['of a deleted patient', true],
  ])('refuses the personal number %s with the UNIQUE message and logs nothing', async (_, deleteFirst) => {
    const store = await openStore(host.current);
    const first = await store.patients.addPatient(input());
    if (deleteFirst) await store.patients.deletePatient(first);
    await expect(store.patients.addPatient(input({ firstName: 'Besa' }))).rejects.toMatch(/UNIQUE/);
    expect((await events(store)).map((e) => e.event_type)).toEqual(['patient.created']);
    expect(await store.patients.getPatientsCount()).toBe(deleteFirst ? 0 : 1);
  });

  it('fails on a missing required field and writes nothing', async () => {
    const store = await openStore(host.current);
    await expect(
      store.patients.addPatient({ ...input(), city: undefined } as unknown as PatientInput),
    ).rejects.toMatch(/NOT NULL/);
    expect(await store.db.select('SELECT id FROM patients')).toEqual([]);
    expect(await events(store)).toEqual([]);
  });
});

describe('the texts of a patient', () => {
  // As pasted: a NUL, other C0 and C1 controls, a direction override and isolates in the names and
  // the contact fields, line breaks and tabs in the medical texts.
  const PASTED = {
    firstName: 'Ar\u0000ben',
    lastName: '\u202Eahxo\u0007H',
    personalNumber: 'K12\u0000345\u009B',
    phone: '069\t123\u200E',
    city: '\u2066Fier\u2069',
    email: 'a@b.al\r\n',
    allergies: 'Penicilinë\r\n\tAmoksicilinë\u0000',
    medicalHistory: 'Astmë\u0085Diabet\u202D',
  };
  const KEPT_ROW = {
    first_name: 'Arben',
    last_name: 'ahxoH',
    personal_number: 'K12345',
    phone: '069 123\u200E',
    city: 'Fier',
    email: 'a@b.al ',
    allergies: 'Penicilinë\r\n\tAmoksicilinë',
    medical_history: 'Astmë\nDiabet',
  };

  it('registers them as their fields keep them, in the row and in its event, and finds the patient by each', async () => {
    const store = await openStore(host.current);
    const id = await store.patients.addPatient(input(PASTED));

    expect(await row(store, id)).toMatchObject(KEPT_ROW);
    const [created] = await events(store);
    expect(JSON.parse(created.payload!)).toMatchObject({ firstName: 'Arben', personalNumber: 'K12345', medicalHistory: 'Astmë\nDiabet' });
    // Another rebuild of the log gives the same row.
    await store.projections.rebuildProjections();
    expect(await row(store, id)).toMatchObject(KEPT_ROW);
    for (const search of ['K12345', '2345', 'Arben', 'ahxoH', 'Arben ahxoH', 'Fier', '069 123']) {
      expect(await store.patients.getPatientsCount(search)).toBe(1);
      expect((await store.patients.getPatientsPage(0, 20, search)).map((p) => p.id)).toEqual([id]);
    }
    for (const search of ['K12345', 'Arben', 'ahxoH']) {
      expect((await store.patients.searchPatients(search)).map((p) => p.id)).toEqual([id]);
    }
  });

  it('changes them as their fields keep them', async () => {
    const store = await openStore(host.current);
    const id = await store.patients.addPatient(input());
    await store.patients.updatePatient(id, PASTED);

    expect(await row(store, id)).toMatchObject(KEPT_ROW);
    const [, changed] = await events(store);
    expect(JSON.parse(changed.payload!)).toMatchObject({ lastName: 'ahxoH', city: 'Fier' });
  });

  it('are folded from events stored before they were cleaned as their fields keep them', async () => {
    const store = await openStore(host.current);
    const id = await store.patients.addPatient(input());
    const [{ sync_id: syncId }] = await store.db.select<{ sync_id: string }>('SELECT sync_id FROM patients WHERE id = $1', [id]);
    await store.db.execute(
      `INSERT INTO activities (entity_type, entity_sync_id, event_type, occurred_at, payload, device_id, sync_id)
       VALUES ('patient', $1, 'patient.demographics_updated', '2030-01-01T00:00:00.000Z', $2, 'older', 'older-event')`,
      [syncId, JSON.stringify(PASTED)],
    );
    await store.projections.rebuildProjections();
    expect(await row(store, id)).toMatchObject(KEPT_ROW);
  });
});

describe("reading a patient for its record", () => {
  const LONG = 'ë'.repeat(1000);
  it.each([
    ['no text', null, null],
    ['an empty text', '', null],
    ['a short text', 'Astmë\nDiabet', { text: 'Astmë\nDiabet', more: false }],
    ['a text of just the start', LONG, { text: LONG, more: false }],
    ['a text one character longer', `${LONG}x`, { text: LONG, more: true }],
    ['a text of characters beyond the basic plane', '😀'.repeat(1001), { text: '😀'.repeat(1000), more: true }],
    ['a text of 5 MB', `Fillimi ${'x'.repeat(5_000_000)}`, { text: `Fillimi ${'x'.repeat(992)}`, more: true }],
  ])('holds %s in a long field by its start', async (_, text, start) => {
    const store = await openStore(host.current);
    const id = await store.patients.addPatient(input({ medicalHistory: text, allergies: text }));
    const whole = await store.patients.getPatientById(id);

    expect(await store.patients.getPatientOverview(id)).toEqual({ ...whole, allergies: start, medicalHistory: start });
  });

  it('counts a text stored with a NUL as going on, and has none for a deleted or missing patient', async () => {
    const store = await openStore(host.current);
    const id = await store.patients.addPatient(input());
    await store.db.execute("UPDATE patients SET medical_history = 'Astmë' || char(0) || 'Diabet', allergies = char(0) WHERE id = $1", [id]);
    const overview = await store.patients.getPatientOverview(id);
    expect(overview?.medicalHistory?.more).toBe(true);
    expect(overview?.medicalHistory?.text.startsWith('Astmë')).toBe(true);
    expect(overview?.allergies?.more).toBe(true);

    await store.patients.deletePatient(id);
    expect(await store.patients.getPatientOverview(id)).toBeNull();
    expect(await store.patients.getPatientOverview(id + 1)).toBeNull();
  });
});

describe('updating a patient', () => {
  it.each([
    ['a new phone alone keeps every other field', { phone: '068 000' }, { phone: '068 000', first_name: 'Arta', email: 'a@b.al' }],
    ['an empty first name is stored empty', { firstName: '' }, { first_name: '' }],
    ['a null first name keeps the stored one', { firstName: null }, { first_name: 'Arta' }],
    ['a null e-mail clears it', { email: null }, { email: null }],
    ['a field outside the record changes no column', { nickname: 'A' }, { first_name: 'Arta', email: 'a@b.al' }],
  ])('%s', async (_, changes, expected) => {
    const store = await openStore(host.current);
    const id = await store.patients.addPatient(input({ email: 'a@b.al' }));
    await store.db.execute("UPDATE patients SET updated_at = '2020-01-01 00:00:00', needs_sync = 0 WHERE id = $1", [id]);
    await store.patients.updatePatient(id, changes);

    const stored = await row(store, id);
    expect(stored).toMatchObject({ ...expected, needs_sync: 1 });
    expect(stored.updated_at).not.toBe('2020-01-01 00:00:00');
    const logged = await events(store);
    expect(logged.map((e) => e.event_type)).toEqual(['patient.created', 'patient.demographics_updated']);
    expect(logged[1].payload).toBe(JSON.stringify(changes));
  });

  it('gives a patient of older data without a sync id one, and records the change', async () => {
    const store = await openStore(host.current);
    const id = await store.patients.addPatient(input());
    const visit = await store.visits.createSession({ patientId: id });
    await store.db.execute('UPDATE patients SET sync_id = NULL WHERE id = $1', [id]);
    await store.db.execute('UPDATE sessions SET patient_sync_id = NULL WHERE id = $1', [visit]);

    await store.patients.updatePatient(id, { city: 'Durrës' });

    const stored = await row(store, id);
    expect(stored.city).toBe('Durrës');
    expect(stored.sync_id).toMatch(/^[0-9a-f-]{36}$/);
    const [last] = (await events(store)).slice(-1);
    expect(last).toMatchObject({ entity_sync_id: stored.sync_id, event_type: 'patient.demographics_updated' });
    expect((await store.visits.getSessionById(visit))?.patientSyncId).toBe(stored.sync_id);
  });

  it('refuses a personal number another patient holds before recording anything, so the log still rebuilds', async () => {
    const store = await openStore(host.current);
    const first = await store.patients.addPatient(input());
    const second = await store.patients.addPatient(input({ personalNumber: 'K00000002B' }));

    await expect(store.patients.updatePatient(second, { personalNumber: 'J00000001A' })).rejects.toMatch(/UNIQUE/);
    await store.patients.updatePatient(first, { personalNumber: 'J00000001A', city: 'Berat' });

    expect((await events(store)).map((e) => e.event_type)).toEqual([
      'patient.created',
      'patient.created',
      'patient.demographics_updated',
    ]);
    await store.projections.rebuildProjections();
    expect(await row(store, second)).toMatchObject({ personal_number: 'K00000002B' });
    expect(await row(store, first)).toMatchObject({ personal_number: 'J00000001A', city: 'Berat' });
  });

  it('does nothing for an id that names no patient', async () => {
    const store = await openStore(host.current);
    await store.patients.updatePatient(999, { city: 'Vlorë' });
    await store.patients.deletePatient(999);
    expect(await events(store)).toEqual([]);
  });
});

describe('deleting a patient', () => {
  it('hides it from every reader and stamps both times with the ISO instant', async () => {
    const store = await openStore(host.current);
    const id = await store.patients.addPatient(input({ phone: '069' }));
    store.setNow('2024-06-02T08:30:00.250Z');
    await store.patients.deletePatient(id);

    expect(await row(store, id)).toMatchObject({
      deleted_at: '2024-06-02T08:30:00.250Z',
      updated_at: '2024-06-02T08:30:00.250Z',
      needs_sync: 1,
    });
    expect(await store.patients.getPatientById(id)).toBeNull();
    expect(await store.patients.getPatientByPersonalNumber('J00000001A')).toBeNull();
    expect(await store.patients.getPatientByPhone('069')).toBeNull();
    expect(await store.patients.getAllPatients()).toEqual([]);
    expect(await store.patients.searchPatients('Arta')).toEqual([]);
    expect(await store.patients.getPatientsPage(0, 20)).toEqual([]);
    expect((await events(store)).map((e) => e.event_type)).toEqual(['patient.created']);
  });
});

describe('listing and searching patients', () => {
  // name, last name, personal number, phone, city, updated_at, created_at
  const people: Array<[string, string, string, string, string, string, string]> = [
    ['John', 'Smith', 'P1', '069111', 'Shkodër', '2024-01-05 10:00:00', '2024-01-01 10:00:00'],
    // Changed half a second before John, in the ISO form: as text it would sort after him.
    ['Ëlira', 'Kola', 'P2', '068222', 'Tiranë', '2024-01-05T09:59:59.500Z', '2024-01-01 09:00:00'],
    ['ana', 'Berisha', 'P3', '067333', 'Durrës', '2024-01-04 23:00:00', '2024-01-02 10:00:00'],
    ['Zef', 'Gjoka', 'P4', '069444', 'Tiranë', '2024-01-04 23:00:00', '2024-01-03 10:00:00'],
    ['Mira', 'Smith_Ko', 'P5', '', 'Korçë', '2024-01-01 00:00:00', '2024-01-01 00:00:00'],
  ];

  async function fixture() {
    const store = await openStore(host.current);
    const ids: Record<string, number> = {};
    for (const [first, last, number, phone, city, updated, created] of people) {
      const id = await store.patients.addPatient(input({ firstName: first, lastName: last, personalNumber: number, phone, city }));
      await store.db.execute('UPDATE patients SET updated_at = $1, created_at = $2 WHERE id = $3', [updated, created, id]);
      ids[first] = id;
    }
    const gone = await store.patients.addPatient(input({ firstName: 'Gone', personalNumber: 'P9', city: 'Tiranë' }));
    await store.patients.deletePatient(gone);
    return store;
  }

  it.each([
    ['no search', undefined, ['John', 'Ëlira', 'Zef', 'ana', 'Mira']],
    ['two spaces', '  ', ['John', 'Ëlira', 'Zef', 'ana', 'Mira']],
    ['"%", a wildcard', '%', ['John', 'Ëlira', 'Zef', 'ana', 'Mira']],
    ['the last name, a space and the first name', ' smith john ', ['John']],
    ['the first name and last name', 'ANA berisha', ['ana']],
    ['a city', 'tiranë', ['Ëlira', 'Zef']],
    ['part of a phone', '9444', ['Zef']],
    ['a personal number', 'p3', ['ana']],
    ['"_" matching any one character', 'h_K', ['Mira']],
    ['an accented capital in the other case', 'ëlira', []],
    ['an accented capital in its own case', 'Ëli', ['Ëlira']],
  ])('by %s, counts and pages the same patients', async (_, search, expected) => {
    const store = await fixture();
    const page = await store.patients.getPatientsPage(0, 20, search);
    expect(page.map((p) => p.first_name)).toEqual(expected);
    expect(await store.patients.getPatientsCount(search)).toBe(expected.length);
  });

  it('pages by the latest change first, as instants, then by creation', async () => {
    const store = await fixture();
    const pages = [];
    for (let page = 0; page < 3; page += 1) pages.push((await store.patients.getPatientsPage(page, 2)).map((p) => p.first_name));
    expect(pages).toEqual([['John', 'Ëlira'], ['Zef', 'ana'], ['Mira']]);
  });

  it('searches quickly by names, phone and number but not by city, in name order, ten at most', async () => {
    const store = await fixture();
    expect((await store.patients.searchPatients('Smith')).map((p) => p.firstName)).toEqual(['John', 'Mira']);
    expect(await store.patients.searchPatients('Shkodër')).toEqual([]);
    const [hit] = await store.patients.searchPatients('069111');
    expect(hit).toEqual({ id: hit.id, firstName: 'John', lastName: 'Smith', phone: '069111', personalNumber: 'P1' });
    // The text is used as passed: a surrounding blank is part of the pattern.
    expect(await store.patients.searchPatients('Zef  ')).toEqual([]);
    expect((await store.patients.searchPatients('smith john')).map((p) => p.firstName)).toEqual(['John']);

    for (let n = 0; n < 12; n += 1) {
      await store.patients.addPatient(input({ firstName: `Dita${String(n).padStart(2, '0')}`, personalNumber: `D${n}` }));
    }
    const many = await store.patients.searchPatients('Dita');
    expect(many.map((p) => p.firstName)).toEqual(Array.from({ length: 10 }, (_, n) => `Dita${String(n).padStart(2, '0')}`));
  });

  // The list and quick-search indexes, and the single-name tests for texts that cannot reach
  // across the joining space, change no answer: each search gives the rows of the match rules
  // written out in full and read without any index, in the same order, page after page.
  it('answers every search as the full match rules read without an index, with the list indexes and without', async () => {
    const store = await fixture();
    const searches = ['', '  ', 'smith', ' Smith ', 'a', 'ANA', 'ana berisha', 'berisha ana', 'a_B', 'n%ha', 'h j', 'h%', '_', 'tiranë', '9444', 'p', 'ë', 'zz'];
    const rule = (withCity: boolean) => `first_name LIKE $1 OR last_name LIKE $1 OR first_name || ' ' || last_name LIKE $1
      OR last_name || ' ' || first_name LIKE $1 OR personal_number LIKE $1 OR phone LIKE $1${withCity ? ' OR city LIKE $1' : ''}`;
    const expected = async (search: string) => {
      const text = search.trim();
      const where = text === '' ? '' : `AND (${rule(true)})`;
      const list = await store.db.select<{ id: number }>(
        `SELECT id FROM patients NOT INDEXED WHERE deleted_at IS NULL ${where} ORDER BY julianday(updated_at) DESC, created_at DESC`,
        text === '' ? [] : [`%${text}%`],
      );
      const quick = await store.db.select<{ id: number }>(
        `SELECT id FROM patients NOT INDEXED WHERE deleted_at IS NULL AND (${rule(false)}) ORDER BY first_name, last_name LIMIT 10`,
        [`%${search}%`],
      );
      return { list: list.map((r) => r.id), count: list.length, quick: quick.map((r) => r.id) };
    };
    const answered = async (search: string) => {
      const list: number[] = [];
      for (let page = 0; page < 4; page += 1) list.push(...(await store.patients.getPatientsPage(page, 2, search)).map((p) => p.id));
      return {
        list,
        count: await store.patients.getPatientsCount(search),
        quick: (await store.patients.searchPatients(search)).map((p) => p.id),
      };
    };
    const withIndexes = [];
    for (const search of searches) withIndexes.push(await answered(search));
    await store.db.execute('DROP INDEX idx_patients_list_order');
    await store.db.execute('DROP INDEX idx_patients_quick_search');
    for (const [i, search] of searches.entries()) {
      const rule = await expected(search);
      expect(withIndexes[i], search).toEqual(rule);
      expect(await answered(search), search).toEqual(rule);
    }
  });

  it('finds one live patient by exact personal number or phone', async () => {
    const store = await fixture();
    expect((await store.patients.getPatientByPersonalNumber('P4'))?.first_name).toBe('Zef');
    expect(await store.patients.getPatientByPersonalNumber('p4')).toBeNull();
    expect((await store.patients.getPatientByPhone('068222'))?.firstName).toBe('Ëlira');
    expect(await store.patients.getPatientByPhone('06822')).toBeNull();
  });
});

describe('placeholder personal numbers', () => {
  it.each([
    ['NOID-ABC123-0001', true],
    ['NOID-', true],
    ['noid-ABC123-0001', false],
    ['0000001234', true],
    ['00000012345', false],
    ['000000123A', false],
    ['1000001234', false],
    ['', false],
    [null, false],
  ])('%s is a placeholder: %s', async (number, expected) => {
    const store = await openStore(host.current);
    expect(store.patients.isPlaceholderPersonalNumber(number)).toBe(expected);
  });

  it('uses the device id for the clinic code until a clinic id is set, trimmed and whole', async () => {
    const store = await openStore(host.current);
    await store.db.initDatabase();
    const code = store.device.getDeviceId().replaceAll('-', '').toUpperCase().slice(0, 6);
    expect(await store.patients.nextPlaceholderPersonalNumber()).toBe(`NOID-${code}-0001`);
    await store.settings.setSetting('clinic_id', '  Klinika e Re 7 ');
    expect(await store.patients.nextPlaceholderPersonalNumber()).toBe('NOID-Klinika e Re 7-0001');
    await store.settings.setSetting('clinic_id', '   ');
    expect(await store.patients.nextPlaceholderPersonalNumber()).toBe(`NOID-${code}-0001`);
  });

  it.each([
    ['continues after the largest, deleted ones included', ['NOID-K1-0007', 'NOID-K1-0012*'], 'NOID-K1-0013'],
    ['ignores a number that does not start with a digit', ['NOID-K1-X999', 'NOID-K1-0002'], 'NOID-K1-0003'],
    ['ignores other clinic codes', ['NOID-K2-0040', 'NOID-K1-0001'], 'NOID-K1-0002'],
    ['reads the digits before any suffix', ['NOID-K1-0031b'], 'NOID-K1-0032'],
    ['grows past four digits', ['NOID-K1-9999'], 'NOID-K1-10000'],
  ])('%s', async (_, numbers, expected) => {
    const store = await openStore(host.current);
    await store.settings.setSetting('clinic_id', 'K1');
    for (const [n, number] of numbers.entries()) {
      const id = await store.patients.addPatient(input({ personalNumber: number.replace('*', ''), firstName: `P${n}` }));
      if (number.endsWith('*')) await store.patients.deletePatient(id);
    }
    expect(await store.patients.nextPlaceholderPersonalNumber()).toBe(expected);
  });
});
