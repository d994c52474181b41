import { describe, expect, it } from 'vitest';

import { FEW_SEARCH_CANDIDATES } from './patientSearchIndex';
import { useSqlHost } from '../testing/host';
import { openStore, patientInput, type TestStore } from '../testing/store';

const host = useSqlHost();

// More patients alike than the search index reads one by one, so that texts they share are
// searched along the list's index and rarer ones through the search index.
const MANY = FEW_SEARCH_CANDIDATES + 20;

async function fixture(): Promise<TestStore> {
  const store = await openStore(host.current);
  await store.db.initDatabase();
  // Groups of ten share their latest change, a third of them written in the ISO form of the same
  // instant, and pairs share their creation stamp too: the order then rests on the names.
  await store.db.execute(
    `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < $1 - 1)
     INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, phone, city, created_at, updated_at, deleted_at)
     SELECT 'Dita' || (i % 37), 'Marku', 'D' || i, '2000-01-01', 'female', '0681' || printf('%04d', i), 'Fier',
            datetime('2024-01-01', '+' || (i / 2) || ' minutes'),
            CASE WHEN i % 3 = 0 THEN strftime('%Y-%m-%dT%H:%M:%fZ', '2024-02-01', '+' || (i / 10) || ' hours')
                 ELSE datetime('2024-02-01', '+' || (i / 10) || ' hours') END,
            CASE WHEN i % 50 = 7 THEN '2024-03-01T00:00:00.000Z' END
       FROM n`,
    [MANY],
  );
  const few: Array<[string, string, string, string, string]> = [
    ['Besa', 'Hoxha', 'K1001', '0699124', 'Korçë'],
    ['Besa', 'Hoxha', 'K1002', '0699123', 'Tiranë'],
    ['Ana', 'Hoxha', 'K1004', '0699125', 'Tiranë'],
    ['Arta', 'Krasniqi', 'K7788', '0671234', 'Vlorë'],
    ['Gëzim', 'Çela', 'K2001', '', 'Korçë'],
    ['Ëlira', 'Dita_Ko', 'K3001', '0692222', 'Fier'],
  ];
  for (const [first, last, number, phone, city] of few) {
    await store.patients.addPatient(patientInput({ firstName: first, lastName: last, personalNumber: number, phone, city }));
  }
  // Alike in both stamps, so that their names and phones settle their order, against their ids'.
  await store.db.execute(
    `UPDATE patients SET updated_at = '2024-02-01 05:00:00', created_at = '2024-01-15 08:00:00'
      WHERE personal_number IN ('K1001', 'K1002', 'K1004')`,
  );
  const gone = await store.patients.addPatient(patientInput({ firstName: 'Besa', lastName: 'Hoxha', personalNumber: 'K1003' }));
  await store.patients.deletePatient(gone);
  return store;
}

const RULE = (withCity: boolean) => `first_name LIKE $1 OR last_name LIKE $1 OR first_name || ' ' || last_name LIKE $1
  OR last_name || ' ' || first_name LIKE $1 OR personal_number LIKE $1 OR phone LIKE $1${withCity ? ' OR city LIKE $1' : ''}`;

/** The match rules written out in full and read without any index, in the order the list's and
 *  the quick search's indexes hold. */
async function byTheRules(store: TestStore, search: string) {
  const text = search.trim();
  const list = await store.db.select<{ id: number }>(
    `SELECT id FROM patients NOT INDEXED WHERE deleted_at IS NULL ${text === '' ? '' : `AND (${RULE(true)})`}
      ORDER BY julianday(updated_at) DESC, created_at DESC, first_name, last_name, personal_number, phone, city, id`,
    text === '' ? [] : [`%${text}%`],
  );
  const quick = await store.db.select<{ id: number }>(
    `SELECT id FROM patients NOT INDEXED WHERE deleted_at IS NULL AND (${RULE(false)})
      ORDER BY first_name, last_name, phone, personal_number, id LIMIT 10`,
    [`%${search}%`],
  );
  return { list: list.map((r) => r.id), quick: quick.map((r) => r.id) };
}

/** What the data store answers: the first pages, the last page and the count of the list, and
 *  the quick search. */
async function answered(store: TestStore, search: string, expectedLength: number) {
  const size = 7;
  const pages = [0, 1, 2, Math.max(0, Math.ceil(expectedLength / size) - 1)];
  const list: number[][] = [];
  for (const page of pages) list.push((await store.patients.getPatientsPage(page, size, search)).map((p) => p.id));
  return {
    list,
    count: await store.patients.getPatientsCount(search),
    quick: (await store.patients.searchPatients(search)).map((p) => p.id),
  };
}

const SEARCHES = [
  'dita', // shared by all the alike patients: along the list's index
  'Fier',
  '0681',
  'ita%rku',
  'Dita5', // found in a few dozen
  'Marku Dita1',
  'hoxha',
  'Besa Hox',
  'oxh%sa',
  '0699123', // a phone
  '069912',
  'K7788', // a personal number
  'korç',
  'a_Ko',
  'zzzz', // no match
  'qqq',
  'Ar', // too short for the search index
  'd_ta',
];

async function expectSameAnswers(store: TestStore): Promise<void> {
  for (const search of SEARCHES) {
    const rules = await byTheRules(store, search);
    const size = 7;
    const last = Math.max(0, Math.ceil(rules.list.length / size) - 1);
    const expectedPages = [0, 1, 2, last].map((page) => rules.list.slice(page * size, page * size + size));
    expect(await answered(store, search, rules.list.length), search).toEqual({
      list: expectedPages,
      count: rules.list.length,
      quick: rules.quick,
    });
  }
}

/** The index holds, for every patient row, the texts the searches test. */
async function expectIndexAgrees(store: TestStore): Promise<void> {
  const held = await store.db.select('SELECT rowid AS id, searched FROM patients_search ORDER BY rowid');
  const rows = await store.db.select(
    `SELECT id, first_name || ' ' || last_name || char(31) || last_name || ' ' || first_name || char(31) || personal_number
              || char(31) || phone || char(31) || city AS searched FROM patients ORDER BY id`,
  );
  expect(held).toEqual(rows);
}

describe('the patient search index', () => {
  it('changes no answer of the list, its count or the quick search, for texts found often, rarely or never', async () => {
    const store = await fixture();
    expect(await store.patients.getPatientsCount('dita')).toBeGreaterThan(FEW_SEARCH_CANDIDATES);
    await expectSameAnswers(store);
  });

  it('follows registrations, changes and deletions of patients', async () => {
    const store = await fixture();
    const [arta] = await store.patients.searchPatients('Krasniqi');
    await store.patients.updatePatient(arta.id, { lastName: 'Rama', city: 'Berat' });
    await store.patients.updatePatient(arta.id, { allergies: 'none' });
    await store.db.execute("DELETE FROM patients WHERE personal_number = 'K2001'");
    await store.db.execute("UPDATE patients SET phone = '0699999' WHERE personal_number = 'K1002'");
    await store.patients.addPatient(patientInput({ firstName: 'Krasniqi', lastName: 'Besa', personalNumber: 'K9001' }));
    // A REPLACE removes the holder of the number without a delete trigger; a later row taking
    // that id through an INSERT OR IGNORE must still be indexed as itself.
    const [holder] = await store.db.select<{ id: number }>("SELECT id FROM patients WHERE personal_number = 'K3001'");
    await store.db.execute(
      `INSERT OR REPLACE INTO patients (first_name, last_name, personal_number, date_of_birth, gender, phone, city)
       VALUES ('Taken', 'Over', 'K3001', '2000-01-01', 'male', '', '')`,
    );
    await store.db.execute(
      `INSERT OR IGNORE INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
       VALUES ($1, 'Vjosa', 'Lleshi', 'K3002', '2000-01-01', 'female', '0670000', 'Fier')`,
      [holder.id],
    );

    await expectIndexAgrees(store);
    expect((await store.patients.searchPatients('Arta Rama')).map((p) => p.id)).toEqual([arta.id]);
    expect((await store.patients.searchPatients('Krasniqi')).map((p) => p.lastName)).toEqual(['Besa']);
    await expectSameAnswers(store);
  });

  it('finds a patient stored with a NUL in its names by every field after it, as the rules read without the index', async () => {
    const store = await fixture();
    // Written before the texts were cleaned: the NULs stay in the row and in its index entry, and
    // SQLite's LIKE reads a text only up to its first NUL.
    await store.db.execute(
      `INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, phone, city)
       VALUES ($1, $2, 'K4401', '2000-01-01', 'male', '0694401', 'Lezhë')`,
      ['Arben\u0000', 'Hoxha\u0000i'],
    );
    const [{ id }] = await store.db.select<{ id: number }>("SELECT id FROM patients WHERE personal_number = 'K4401'");
    for (const search of ['K4401', '4401', '0694401', 'Lezhë', 'Hoxha', 'Arben']) {
      expect((await store.patients.getPatientsPage(0, 20, search)).map((p) => p.id), search).toContain(id);
      expect(await store.patients.getPatientsCount(search), search).toBe((await byTheRules(store, search)).list.length);
    }
    for (const search of ['K4401', '0694401', 'Hoxha', 'Arben']) {
      expect((await store.patients.searchPatients(search)).map((p) => p.id), search).toContain(id);
    }
    await expectSameAnswers(store);
  });

  it('is built by the set-up from the patients of a file that lacks it', async () => {
    const store = await fixture();
    await store.db.execute('DROP TABLE patients_search');
    for (const trigger of ['insert', 'update', 'delete']) await store.db.execute(`DROP TRIGGER patients_search_${trigger}`);
    store.db.forgetDatabaseHandle();
    await store.db.initDatabase();

    await expectIndexAgrees(store);
    await expectSameAnswers(store);
  });
});
