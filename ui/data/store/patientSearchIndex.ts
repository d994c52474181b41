// The patients' search index: a full-text table of three-character pieces over the texts the
// patient searches test, kept by triggers on `patients`, so that a search finding few patients
// reads only the few whose text holds every piece of it instead of testing every patient. It is
// only ever a pre-selection: each statement still tests its full match rules on the rows it
// picks, so an entry that no longer matches (a deleted patient, a stale one) changes no answer.
//
// The index is asked with MATCH, never with LIKE: a LIKE on the index is tested again on the
// joined text, and SQLite's LIKE reads a text only up to its first NUL, so a NUL in a stored name
// (from before the texts were cleaned) would hide every field after it, the personal number
// included. The pieces themselves are taken from the whole text, NUL or not.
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

/** The runs of three characters or more between the wildcards of a search text. */
function pieces(text: string): string[] {
  return text.split(/[%_]/).filter((run) => [...run].length >= 3);
}

/** True when the index can pick rows for `%text%`: the text holds three characters in a row
 *  that are no wildcard. Without them the index would read all its rows. */
export function searchIndexServes(text: string): boolean {
  return pieces(text).length > 0;
}

/** The index's query for `%text%`: every run of three characters or more as a phrase of its own
 *  (the index folds letter case as LIKE does, and more), so that it picks every row LIKE matches,
 *  and perhaps a few more, which the full rules then leave out. */
export function searchIndexQuery(text: string): string {
  return pieces(text)
    .map((run) => `"${run.replaceAll('"', '""')}"`)
    .join(' AND ');
}

/** The patients the index picks for the query in the parameter named, read once per statement,
 *  and no more than decide between the two ways. */
const picked = (query: string) => `picked AS MATERIALIZED (SELECT rowid AS id FROM ${PATIENT_SEARCH_TABLE}
  WHERE ${PATIENT_SEARCH_TABLE} MATCH ${query} LIMIT ${FEW_SEARCH_CANDIDATES})`;

/** True (1) when the index picks fewer than `FEW_SEARCH_CANDIDATES` rows, which are then all. */
const FEW_PICKED = `((SELECT COUNT(*) FROM picked) < ${FEW_SEARCH_CANDIDATES})`;

const PICKED_PATIENTS = 'picked CROSS JOIN patients ON patients.id = picked.id';

/** One statement reading its rows from the patients the index picks for the query (`query` names
 *  its parameter, bound to `searchIndexQuery`) when it picks few, and along `patients` and its own
 *  indexes otherwise: `rows` gives the select from a FROM clause with a limit, and the limit of
 *  the way not taken is 0, so that way reads nothing. */
export function pickedOrAll(rows: (from: string, limit: string) => string, limit: string, query: string): string {
  return `WITH ${picked(query)}
   SELECT * FROM (${rows(PICKED_PATIENTS, `CASE WHEN ${FEW_PICKED} THEN ${limit} ELSE 0 END`)})
   UNION ALL
   SELECT * FROM (${rows('patients', `CASE WHEN ${FEW_PICKED} THEN 0 ELSE ${limit} END`)})`;
}

/** The same for a count: `count` gives it from a FROM clause. */
export function pickedOrAllCount(count: (from: string) => string, query: string): string {
  return `WITH ${picked(query)}
   SELECT CASE WHEN ${FEW_PICKED} THEN (${count(PICKED_PATIENTS)}) ELSE (${count('patients')}) END AS count`;
}
