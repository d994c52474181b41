// Every statement that the screens' reads send, and those of the writes that build a small
// practice, asked of SQLite's query planner (EXPLAIN QUERY PLAN): none may read the visits, their
// services and notes, the vaccinations or the activity log whole (SCAN). Those tables grow with
// every year of the practice, so a statement that scans one, or searches it only by a column of a
// few values (a status, the deletion mark), slows with the practice's age instead of with what it
// shows. Two reads are not whole: a walk of an index in the statement's order that its LIMIT ends,
// and a search for a part of a text, which no index serves (the same reads without a search are
// checked in full). The plan does not depend on the data: the program keeps no statistics (no
// ANALYZE), so the planner takes every table as large.
//
// The reads are found, not listed: every read of the data store's surface (`oneRead` in index.ts)
// that the interface's code outside the data store names is a screen's read, and must have its
// arguments below. A new read is covered as soon as a screen uses it.
import { readdirSync, readFileSync } from 'node:fs';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { expect, it } from 'vitest';

import type { SqlRequest } from '../testSupport/sqlHost';
import { useSqlHost } from './testing/host';
import { openStore, patientInput } from './testing/store';
import { openRawDatabase } from './testing/window';

const host = useSqlHost();

const uiRoot = path.dirname(path.dirname(fileURLToPath(import.meta.url)));
/** The tables that grow with the visits: the visits, their services and the services' notes,
 *  the children's vaccinations and the activity log. */
const GROWING = new Set([
  'sessions',
  'session_services',
  'general_service',
  'general_consultation_service',
  'pediatric_consultation_service',
  'pediatric_vaccinations',
  'activities',
]);
/** Columns of a few distinct values: a search by them alone reads a share of the table. */
const FEW_VALUES = new Set(['status', 'deleted_at', 'kind', 'entity_type']);
const KEYWORDS = new Set(['WHERE', 'JOIN', 'LEFT', 'INNER', 'CROSS', 'ON', 'ORDER', 'GROUP', 'LIMIT', 'UNION', 'USING', 'SET', 'VALUES']);

/** The names of the surface's reads, as index.ts wraps them. */
function surfaceReads(): string[] {
  const index = readFileSync(path.join(uiRoot, 'data/index.ts'), 'utf8');
  return [...index.matchAll(/^export const (\w+) = oneRead\(/gm)].map((match) => match[1]);
}

/** The words of the interface's own code outside the data store (tests and benchmarks left out). */
function wordsOfScreens(): Set<string> {
  const words = new Set<string>();
  for (const file of readdirSync(uiRoot, { recursive: true, encoding: 'utf8' })) {
    if (!/\.tsx?$/.test(file) || /\.(test|bench)\.tsx?$/.test(file) || file.startsWith(`data${path.sep}`)) continue;
    if (file.split(path.sep).some((part) => part === 'testing' || part === 'bench')) continue;
    for (const word of readFileSync(path.join(uiRoot, file), 'utf8').match(/\w+/g) ?? []) words.add(word);
  }
  return words;
}

/** What each name in the plan's lines stands for: a growing table by its name or its alias. */
function growingNames(query: string): Set<string> {
  const names = new Set<string>();
  for (const [, table, alias] of query.matchAll(/\b(?:FROM|JOIN|UPDATE|INTO)\s+(\w+)(?:\s+(?:AS\s+)?(\w+))?/gi)) {
    if (!GROWING.has(table)) continue;
    names.add(table);
    if (alias && !KEYWORDS.has(alias.toUpperCase())) names.add(alias);
  }
  return names;
}

/** The plan's lines that read a growing table whole or by a column of a few values. A walk of an
 *  index in the order the statement asks for, ended by its LIMIT, is not a whole read. Nor is a
 *  search for a part of a text (a LIKE pattern '%…%'), which no index can serve, held to it: the
 *  same reads without a search are, in full. */
function faults(query: string, values: unknown[], plan: string[]): string[] {
  const growing = growingNames(query);
  const ordered = /\bLIMIT\b/i.test(query) && !plan.some((line) => line.includes('TEMP B-TREE FOR ORDER BY'));
  const partOfText = values.some((value) => typeof value === 'string' && /^%.+%$/s.test(value));
  return plan.filter((line) => {
    const scan = /^SCAN (\S+)( USING (?:COVERING )?INDEX)?/.exec(line);
    if (scan) return growing.has(scan[1]) && !(scan[2] && ordered) && !partOfText;
    const search = /^SEARCH (\S+) USING (?:COVERING )?INDEX \S+ \((.*)\)$/.exec(line);
    if (!search || !growing.has(search[1])) return false;
    const columns = search[2].split(' AND ').map((term) => term.replace(/[=<>].*$/, ''));
    return columns.every((column) => FEW_VALUES.has(column));
  });
}

it("has no statement of the screens' reads, or of the writes behind them, read the visits, their services or the activities whole", async () => {
  await openStore(host.current);
  const data = await import('./index');
  await data.initDatabase();

  const sent: Array<{ by: string; query: string; values: unknown[] }> = [];
  let by: string | null = 'the writes';
  host.current.onRequest(({ op, args }: SqlRequest) => {
    const { query, values } = (args ?? {}) as { query?: string; values?: unknown[] };
    if (by !== null && (op === 'select' || op === 'execute') && typeof query === 'string') sent.push({ by, query, values: values ?? [] });
  });

  // A small practice made as the screens make one: a patient with a guardian and a child, a
  // visit with a consultation, a simple service and a child's checkup, ended; a booking for
  // later and a cancelled one; a vaccination.
  const patientId = await data.addPatient(patientInput({ firstName: 'Arta', lastName: 'Hoxha', phone: '069111' }));
  const childId = await data.addPatient(patientInput({ firstName: 'Besa', lastName: 'Hoxha', dateOfBirth: '2023-01-02' }));
  await data.addGuardian(childId, { name: 'Arta Hoxha', relationship: 'mother', isPrimary: true });
  const visitId = await data.createSession({ patientId, phone: '069111', scheduledAt: '2024-05-01T09:00' });
  await data.startSession(visitId);
  const consultation = await data.addSessionService({ sessionId: visitId, name: 'Konsultë', kind: 'consultation', price: 20, status: 'draft' });
  await data.upsertGeneralConsultation(consultation, { subjective: 'Kollë', prescriptions: 'Paracetamol' });
  await data.updateSessionService(consultation, { status: 'final' });
  const simple = await data.addSessionService({ sessionId: visitId, name: 'Injeksion', kind: 'simple', price: 5 });
  await data.upsertGeneralService(simple, 'Pa ndërlikime');
  const childVisit = await data.getOrStartSessionForPatient(childId);
  await data.startSession(childVisit);
  const checkup = await data.addSessionService({ sessionId: childVisit, name: 'Kontroll', kind: 'pediatric', status: 'draft' });
  await data.upsertPediatricConsultation(checkup, { weightKg: '12.5' });
  await data.endSession(visitId);
  await data.createSession({ patientId, scheduledAt: '2024-05-03T10:00' });
  await data.cancelSession(await data.createSession({ patientId: childId, scheduledAt: '2024-05-02T10:00' }));
  await data.addVaccination(childId, 'MMR', 1, '2024-05-01');

  const ARGUMENTS: Record<string, unknown[][]> = {
    getSetting: [['language']],
    getAllSettings: [[]],
    getPatientById: [[patientId]],
    getPatientOverview: [[patientId]],
    getAllPatients: [[]],
    getPatientsCount: [[''], ['hox']],
    getPatientsPage: [[0, 20, ''], [1, 20, ''], [0, 20, 'hox']],
    getPatientByPersonalNumber: [['PN-000001']],
    getPatientByPhone: [['069111']],
    searchPatients: [['Arta'], ['069']],
    nextPlaceholderPersonalNumber: [[]],
    getPatientGuardians: [[childId]],
    getSessionById: [[visitId]],
    getOpenSessionForPatient: [[childId]],
    getScheduledSessions: [['2024-04-29', '2024-05-06']],
    getTodaySessions: [[]],
    getUpcomingSessions: [[0, 20]],
    getUpcomingSessionsCount: [[]],
    getPatientSessions: [[patientId]],
    getPatientClinicalHistory: [[patientId]],
    getPatientLastAssessment: [[patientId]],
    getPatientActivityTimeline: [[patientId, 0, 8]],
    getPatientActivityTimelineCount: [[patientId]],
    getSessionsCount: [[''], ['arta']],
    getSessionsPage: [[0, 20, ''], [1, 20, ''], [0, 20, 'arta']],
    getSessionServices: [[visitId]],
    getSessionServiceById: [[consultation]],
    getSessionServicePatientContext: [[checkup]],
    getSessionServiceEditedAt: [[consultation]],
    getSessionCharges: [[visitId]],
    getSessionServicesBetween: [['2024-04-01', '2024-05-31']],
    getGeneralService: [[simple]],
    getGeneralConsultation: [[consultation]],
    getPediatricConsultation: [[checkup]],
    getTextSuggestions: [['consultation.prescriptions']],
    getServices: [[]],
    getPatientGrowthMeasurements: [[childId]],
    getPatientVaccinations: [[childId]],
    getVaccineSchedule: [[]],
  };

  const screens = wordsOfScreens();
  const reads = surfaceReads().filter((name) => screens.has(name));
  expect(reads.length).toBeGreaterThan(20);
  expect(reads.filter((name) => !(name in ARGUMENTS)), 'screens call these reads; give them arguments here').toEqual([]);
  const surface = data as unknown as Record<string, (...args: unknown[]) => Promise<unknown>>;
  for (const name of reads) {
    by = name;
    for (const args of ARGUMENTS[name]) await surface[name](...args);
  }
  by = null;
  expect(new Set(sent.filter((s) => s.by !== 'the writes').map((s) => s.by)).size).toBe(reads.length);

  const raw = await openRawDatabase(host.current);
  const found: string[] = [];
  const seen = new Set<string>();
  for (const { by: caller, query, values } of sent) {
    if (seen.has(query) || /^\s*(BEGIN|COMMIT|ROLLBACK|PRAGMA|SAVEPOINT|RELEASE)\b/i.test(query)) continue;
    seen.add(query);
    const plan = (
      await raw.select<{ detail: string }>(`EXPLAIN QUERY PLAN ${query}`, values as never).catch((error: unknown) => {
        throw new Error(`${String(error)} in ${query}`);
      })
    ).map((row) => row.detail);
    for (const line of faults(query, values, plan)) found.push(`${caller}: ${line}\n    in ${query.replace(/\s+/g, ' ').trim()}`);
  }
  expect(seen.size).toBeGreaterThan(40);
  expect(found).toEqual([]);
});
