// The patient record's and the past visits' reads on practices of 1 and 16 years (largePractice.ts,
// fillPracticeOfYears), each data-store function timed through the SQL service as a screen calls
// it: the record of a patient with one visit and of the busiest patient (its first reads, then
// its activity and the count), the past visits' count and first page, and the next page. Prints
// the medians and 95th percentiles of both practices beside each other, with the ratio; the aims
// of the screens (16 years within 1.25× of 1 year) are the program's, in
// tools/bench/practiceYears.bench.ts. This one shows where the time goes without the page.
// Run:  npx vitest run --config ui/data/bench/vitest.config.ts ui/data/bench/practiceYears.bench.ts
import { afterAll, expect, it } from 'vitest';

import { startSqlHost, type SqlHost } from '../../testSupport/sqlHost';
import { openStore, type TestStore } from '../testing/store';
import { openRawDatabase } from '../testing/window';
import { BUSIEST_PATIENT, fillPracticeOfYears, ONE_VISIT_PATIENT, practicePersonalNumber } from './largePractice';

const YEARS = (process.env.PRACTICE_YEARS ?? '1,16').split(',').map(Number);
const RUNS = 40;
const WARM_UP = 5;

const hosts: SqlHost[] = [];
afterAll(async () => {
  for (const host of hosts) await host.stop();
});

async function practice(years: number): Promise<TestStore> {
  const host = await startSqlHost();
  hosts.push(host);
  // The window's clock on the practice's last day, for today's and the upcoming visits.
  const store = await openStore(host, { now: '2025-12-31T10:00:00.000Z' });
  await store.db.initDatabase();
  const started = performance.now();
  await fillPracticeOfYears(await openRawDatabase(host), store.device.getDeviceId(), years);
  console.log(`${years} years filled in ${((performance.now() - started) / 1000).toFixed(1)} s`);
  return store;
}

async function patientId(store: TestStore, years: number, patient: number): Promise<number> {
  const found = await store.patients.getPatientByPersonalNumber(practicePersonalNumber(years - 1, patient));
  expect(found).not.toBeNull();
  return found!.id;
}

async function timed(run: () => Promise<unknown>): Promise<{ median: number; p95: number }> {
  for (let i = 0; i < WARM_UP; i += 1) await run();
  const times: number[] = [];
  for (let i = 0; i < RUNS; i += 1) {
    const started = performance.now();
    await run();
    times.push(performance.now() - started);
  }
  times.sort((a, b) => a - b);
  return { median: times[Math.floor(times.length / 2)], p95: times[Math.ceil(0.95 * times.length) - 1] };
}

/** The record's reads as the screen makes them: four together, then two together. */
function recordReads(store: TestStore, id: number): Array<[string, () => Promise<unknown>]> {
  const { patients, visits, guardians } = store;
  return [
    ['getPatientById', () => patients.getPatientById(id)],
    ['getPatientSessions', () => visits.getPatientSessions(id)],
    ['getPatientClinicalHistory', () => visits.getPatientClinicalHistory(id)],
    ['getPatientGuardians', () => guardians.getPatientGuardians(id)],
    ['getPatientActivityTimeline', () => visits.getPatientActivityTimeline(id, 0, 8)],
    ['getPatientActivityTimelineCount', () => visits.getPatientActivityTimelineCount(id)],
  ];
}

it(`times the record's and the past visits' reads on practices of ${YEARS.join(' and ')} years`, async () => {
  const columns: Array<Map<string, { median: number; p95: number }>> = [];
  for (const years of YEARS) {
    const store = await practice(years);
    const figures = new Map<string, { median: number; p95: number }>();
    for (const [who, patient] of [
      ['one visit', ONE_VISIT_PATIENT],
      ['busiest', BUSIEST_PATIENT],
    ] as const) {
      const id = await patientId(store, years, patient);
      const reads = recordReads(store, id);
      for (const [name, run] of reads) figures.set(`record (${who}): ${name}`, await timed(run));
      figures.set(
        `record (${who}): all, as the screen asks`,
        await timed(async () => {
          await Promise.all(reads.slice(0, 4).map(([, run]) => run()));
          await Promise.all(reads.slice(4).map(([, run]) => run()));
        }),
      );
    }
    const { visits } = store;
    figures.set('past visits: getSessionsCount', await timed(() => visits.getSessionsCount('')));
    figures.set('past visits: getSessionsPage 0', await timed(() => visits.getSessionsPage(0, 20, '')));
    figures.set('past visits: getSessionsPage 1', await timed(() => visits.getSessionsPage(1, 20, '')));
    for (const text of ['arta', 'zzzz']) {
      figures.set(`past visits: getSessionsCount "${text}"`, await timed(() => visits.getSessionsCount(text)));
      figures.set(`past visits: getSessionsPage 0 "${text}"`, await timed(() => visits.getSessionsPage(0, 20, text)));
    }
    figures.set('home: getTodaySessions', await timed(() => visits.getTodaySessions()));
    figures.set('schedule: getUpcomingSessionsCount', await timed(() => visits.getUpcomingSessionsCount()));
    figures.set('schedule: getScheduledSessions, a week', await timed(() => visits.getScheduledSessions('2025-06-02', '2025-06-09')));
    columns.push(figures);
  }
  const fmt = (f: { median: number; p95: number } | undefined) =>
    f ? `${f.median.toFixed(2).padStart(8)} ${f.p95.toFixed(2).padStart(8)}` : ''.padStart(17);
  const lines = [
    `${'read (ms, median and 95th percentile)'.padEnd(52)}${YEARS.map((y) => `${`${y} years`.padStart(17)}`).join(' ')}   ratio`,
  ];
  for (const name of columns[0].keys()) {
    const first = columns[0].get(name)!;
    const last = columns.at(-1)!.get(name)!;
    lines.push(`${name.padEnd(52)}${columns.map((c) => fmt(c.get(name))).join(' ')}   ${(last.median / first.median).toFixed(2)}×`);
  }
  console.log(`\n${RUNS} runs each after ${WARM_UP}\n${lines.join('\n')}\n`);
}, 1_800_000);
