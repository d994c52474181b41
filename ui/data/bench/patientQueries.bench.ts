// How fast the patient list and the booking dialog's search answer on a large register: 50,000
// patients, each query timed through the SQL service (the data store's own function, as a
// screen calls it) and, beside it, the same statement on the SQLite C API with the same SQLite
// build (tools/bench/bench_sql_statements). Prints the median and the 95th percentile of each.
// The aim: a 95th percentile under 16 ms (one frame) and at most twice the C API's. The register
// is measured twice: with the short rows of a new practice, and with 2 KB of medical history per
// patient, as an older practice's records grow.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { afterEach, expect, it } from 'vitest';

import { startSqlHost, type SqlHost } from '../../testSupport/sqlHost';
import { openStore, type TestStore } from '../testing/store';

const PATIENTS = 50_000;
const RUNS = 200;
const WARM_UP = 20;
const HISTORY_BYTES = 2048;

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const baselineProgram =
  process.env.SANVELORA_SQL_BENCH_BASELINE || path.join(repoRoot, 'build/tools/bench/bench_sql_statements');

const FIRST = ['Arta', 'Besa', 'Drita', 'Ana', 'Ilir', 'Gëzim', 'Ermal', 'Elira', 'Mira', 'Zef', 'Agim', 'Blerta', 'Dritan', 'Ledia', 'Arben', 'Klea', 'Erion', 'Sara', 'Lea', 'Luan'];
const LAST = ['Hoxha', 'Krasniqi', 'Shehu', 'Leka', 'Dervishi', 'Gjoka', 'Kola', 'Berisha', 'Meta', 'Ndoja', 'Çela', 'Prifti', 'Toska', 'Duka', 'Marku', 'Bajrami', 'Hysa', 'Lika', 'Rama', 'Xhafa', 'Zeneli', 'Vata', 'Sula', 'Qosja', 'Pepa'];
const CITIES = ['Tiranë', 'Durrës', 'Shkodër', 'Vlorë', 'Elbasan', 'Korçë', 'Fier', 'Berat', 'Lushnjë', 'Kukës'];

let host: SqlHost;
let store: TestStore;

async function fillRegister(historyBytes: number): Promise<void> {
  const start = Date.parse('2019-01-01T00:00:00Z');
  const chunk = 500;
  for (let from = 0; from < PATIENTS; from += chunk) {
    const values: Array<string | number> = [];
    const rows: string[] = [];
    for (let n = from; n < Math.min(from + chunk, PATIENTS); n += 1) {
      const created = start + n * 60_000;
      const updated = created + ((n * 7919) % 1_000) * 3_600_000;
      // Every twentieth change came through the interface's ISO form, the rest as database stamps.
      const updatedText = n % 20 === 0 ? store.time.toIsoInstant(updated) : store.time.toDatabaseStamp(updated);
      const base = values.length;
      values.push(
        FIRST[n % FIRST.length],
        LAST[(n * 7) % LAST.length],
        `I${String(n).padStart(8, '0')}X`,
        `06${7 + (n % 3)}${String((n * 7919) % 10_000_000).padStart(7, '0')}`,
        CITIES[(n * 3) % CITIES.length],
        store.time.toDatabaseStamp(created),
        updatedText,
        historyBytes > 0 ? `Anamneza ${n}: `.padEnd(historyBytes, 'x') : '',
      );
      rows.push(`(${[1, 2, 3, 4, 5, 6, 7, 8].map((k) => `$${base + k}`).join(', ')})`);
    }
    await store.db.execute(
      `INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, phone, city, created_at, updated_at,
                             medical_history)
       SELECT column1, column2, column3, '2000-01-01', 'female', column4, column5, column6, column7, NULLIF(column8, '')
         FROM (VALUES ${rows.join(', ')})`,
      values,
    );
  }
}

function percentile(sorted: number[], p: number): number {
  const rank = Math.ceil((p / 100) * sorted.length) - 1;
  return sorted[Math.min(Math.max(rank, 0), sorted.length - 1)];
}

function summary(times: number[]): { median: number; p95: number } {
  const sorted = [...times].sort((a, b) => a - b);
  return { median: percentile(sorted, 50), p95: percentile(sorted, 95) };
}

async function timeThroughService(run: () => Promise<unknown[] | number>): Promise<{ times: number[]; rows: number }> {
  let rows = 0;
  for (let i = 0; i < WARM_UP; i += 1) await run();
  const times: number[] = [];
  for (let i = 0; i < RUNS; i += 1) {
    const started = performance.now();
    const result = await run();
    times.push(performance.now() - started);
    rows = typeof result === 'number' ? 1 : result.length;
  }
  return { times, rows };
}

/** The baseline program, fed one statement at a time. */
function startBaseline(databaseFile: string) {
  const child = spawn(baselineProgram, [databaseFile], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = createInterface({ input: child.stdout! })[Symbol.asyncIterator]();
  return {
    async time(query: string, values: unknown[]): Promise<{ times: number[]; rows: number }> {
      child.stdin!.write(`${JSON.stringify({ query, values, runs: WARM_UP })}\n`);
      await lines.next();
      child.stdin!.write(`${JSON.stringify({ query, values, runs: RUNS })}\n`);
      const answer = await lines.next();
      if (answer.done) throw new Error('the baseline program ended early');
      const { rows, timesMs } = JSON.parse(answer.value) as { rows: number; timesMs: number[] };
      return { times: timesMs, rows };
    },
    stop() {
      child.stdin!.end();
    },
  };
}

afterEach(async () => {
  await host?.stop();
});

it.each([
  ['short rows', 0],
  [`${HISTORY_BYTES} bytes of medical history each`, HISTORY_BYTES],
])(`times the patient list and the quick search on ${PATIENTS} patients, %s`, async (label, historyBytes) => {
  host = await startSqlHost();
  store = await openStore(host);
  await store.db.initDatabase();
  await fillRegister(historyBytes);
  expect(existsSync(baselineProgram), `build the CMake target bench_sql_statements or set SANVELORA_SQL_BENCH_BASELINE`).toBe(true);
  expect(await store.patients.getPatientsCount()).toBe(PATIENTS);
  const baseline = startBaseline(path.join(host.appDataDir, 'patients.db'));
  const { patients } = store;

  const cases: Array<{ name: string; run: () => Promise<unknown[] | number>; statement: { query: string; values: unknown[] } }> = [
    ...[
      ['getPatientsPage page 0', 0, undefined],
      ['getPatientsPage page 5', 5, undefined],
      ['getPatientsPage page 50', 50, undefined],
      ['getPatientsPage "ana"', 0, 'ana'],
      ['getPatientsPage "Tiranë" (city)', 0, 'Tiranë'],
      ['getPatientsPage "0681234" (phone)', 0, '0681234'],
      ['getPatientsPage "zzzz" (no match)', 0, 'zzzz'],
    ].map(([name, page, search]) => ({
      name: name as string,
      run: () => patients.getPatientsPage(page as number, 20, search as string | undefined),
      statement: patients.patientsPageStatement(page as number, 20, search as string | undefined),
    })),
    ...['Ar', 'Besa Hox', 'I00049999', 'qqq'].map((text) => ({
      name: `searchPatients "${text}"`,
      run: () => patients.searchPatients(text),
      statement: patients.searchPatientsStatement(text),
    })),
  ];

  const table: string[] = [];
  const fmt = (ms: number) => ms.toFixed(2).padStart(7);
  table.push(`${'query'.padEnd(36)} ${'rows'.padStart(4)} | service median    p95 | C API median    p95 | p95 ratio`);
  for (const c of cases) {
    const service = await timeThroughService(c.run);
    const direct = await baseline.time(c.statement.query, c.statement.values);
    expect(direct.rows).toBe(service.rows);
    const s = summary(service.times);
    const d = summary(direct.times);
    table.push(
      `${c.name.padEnd(36)} ${String(service.rows).padStart(4)} |     ${fmt(s.median)} ${fmt(s.p95)} |   ${fmt(d.median)} ${fmt(d.p95)} | ${(s.p95 / d.p95).toFixed(2).padStart(6)}×`,
    );
  }
  baseline.stop();
  console.log(`\n${PATIENTS} patients, ${label}, ${RUNS} runs each after ${WARM_UP} warm-up runs (times in ms)\n${table.join('\n')}\n`);
}, 1_800_000);
