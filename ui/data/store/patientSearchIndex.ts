// The patients' search index: a full-text table of three-character pieces over the texts the
// patient searches test, kept by triggers on `patients`, so that a search finding few patients
// reads only the few whose text holds every piece of it instead of testing every patient. It is
// only ever a pre-selection: each statement still tests its full match rules on the rows it
// picks, so an entry that no longer matches (a deleted patient, a stale one) changes no answer.
import type { Database } from './connection';

const PATIENT_SEARCH_TABLE = 'patients_search';

/** Up to this many rows the index picks are read one by one; a text the index finds at least
 *  this often in the register is searched along the list's own index instead, which meets the
 *  matches early in its order. */
export const FEW_SEARCH_CANDIDATES = 500;

/** Every tested text of a patient joined, the names in both orders, so that whatever one of the
 *  tests finds lies within it. Unit separators keep the fields apart. */
function searchedText(row: string): string {
  const field = (column: string) => `ifnull(${row}.${column}, '')`;
  return [
    `${field('first_name')} || ' ' || ${field('last_name')}`,
    `${field('last_name')} || ' ' || ${field('first_name')}`,
    field('personal_number'),
    field('phone'),
    field('city'),
  ].join(" || char(31) || ");
}

// A row's entry is deleted before it is written: a patient removed by a REPLACE fires no delete
// trigger, so its id may still hold an entry, and an insert into the index would inherit the
// conflict handling of the statement that fired it (IGNORE would keep the old entry).
const TRIGGERS = [
  `CREATE TRIGGER IF NOT EXISTS patients_search_insert AFTER INSERT ON patients BEGIN
     DELETE FROM ${PATIENT_SEARCH_TABLE} WHERE rowid = new.id;
     INSERT INTO ${PATIENT_SEARCH_TABLE} (rowid, searched) VALUES (new.id, ${searchedText('new')});
   END`,
  `CREATE TRIGGER IF NOT EXISTS patients_search_update
     AFTER UPDATE OF id, first_name, last_name, personal_number, phone, city ON patients
     WHEN old.id IS NOT new.id OR (${searchedText('old')}) IS NOT (${searchedText('new')}) BEGIN
     DELETE FROM ${PATIENT_SEARCH_TABLE} WHERE rowid IN (old.id, new.id);
     INSERT INTO ${PATIENT_SEARCH_TABLE} (rowid, searched) VALUES (new.id, ${searchedText('new')});
   END`,
  `CREATE TRIGGER IF NOT EXISTS patients_search_delete AFTER DELETE ON patients BEGIN
     DELETE FROM ${PATIENT_SEARCH_TABLE} WHERE rowid = old.id;
   END`,
];

/** The set-up step: creates the index and fills it from the patients already stored when it is
 *  missing (a new file, or one of an older version), then its triggers. */
export async function ensurePatientSearchIndex(db: Database): Promise<void> {
  const present = await db.select("SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = $1", [PATIENT_SEARCH_TABLE]);
  if (present.length === 0) {
    await db.execute(`CREATE VIRTUAL TABLE ${PATIENT_SEARCH_TABLE} USING fts5(searched, tokenize = 'trigram')`);
    await db.execute(
      `INSERT INTO ${PATIENT_SEARCH_TABLE} (rowid, searched) SELECT id, ${searchedText('patients')} FROM patients`,
    );
  }
  for (const trigger of TRIGGERS) await db.execute(trigger);
}

/** True when the index can pick rows for `%text%`: the text holds three characters in a row
 *  that are no wildcard. Without them the index would read all its rows. */
export function searchIndexServes(text: string): boolean {
  return text.split(/[%_]/).some((run) => [...run].length >= 3);
}

/** The patients the index picks for the LIKE pattern in $1, read once per statement, and no more
 *  than decide between the two ways. */
const PICKED = `picked AS MATERIALIZED (SELECT rowid AS id FROM ${PATIENT_SEARCH_TABLE} WHERE searched LIKE $1
  LIMIT ${FEW_SEARCH_CANDIDATES})`;

/** True (1) when the index picks fewer than `FEW_SEARCH_CANDIDATES` rows, which are then all. */
const FEW_PICKED = `((SELECT COUNT(*) FROM picked) < ${FEW_SEARCH_CANDIDATES})`;

const PICKED_PATIENTS = 'picked CROSS JOIN patients ON patients.id = picked.id';

/** One statement reading its rows from the patients the index picks for $1 when it picks few, and
 *  along `patients` and its own indexes otherwise: `rows` gives the select from a FROM clause with
 *  a limit, and the limit of the way not taken is 0, so that way reads nothing. */
export function pickedOrAll(rows: (from: string, limit: string) => string, limit: string): string {
  return `WITH ${PICKED}
   SELECT * FROM (${rows(PICKED_PATIENTS, `CASE WHEN ${FEW_PICKED} THEN ${limit} ELSE 0 END`)})
   UNION ALL
   SELECT * FROM (${rows('patients', `CASE WHEN ${FEW_PICKED} THEN 0 ELSE ${limit} END`)})`;
}

/** The same for a count: `count` gives it from a FROM clause. */
export function pickedOrAllCount(count: (from: string) => string): string {
  return `WITH ${PICKED}
   SELECT CASE WHEN ${FEW_PICKED} THEN (${count(PICKED_PATIENTS)}) ELSE (${count('patients')}) END AS count`;
}
