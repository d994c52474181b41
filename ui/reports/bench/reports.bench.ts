// How long the reports take for their busiest month on a practice in long use: 10,000 patients and
// 50,000 visits of two services each, spread over two years. Prints, in one run, the load of the
// month through the SQL service (`getSessionServicesBetween`, as the screen calls it), the same
// statement on the SQLite C API with the same SQLite build (tools/bench/bench_sql_statements),
// the figures (`aggregateReport` and `buildLinePoints`) and a plain loop summing the prices.
// The aim: load and figures of a month within 100 ms. It checks nothing but that the parts ran.
import { spawn } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { afterAll, expect, it } from 'vitest';

import type { ReportRow } from '../../data';
import { startSqlHost, type SqlHost } from '../../testSupport/sqlHost';
import { openStore } from '../../data/testing/store';
import { openRawDatabase } from '../../data/testing/window';
import { median, summary } from '../../../tools/bench/timings';
import { aggregateReport } from '../aggregateReport';
import { buildLinePoints } from '../buildLinePoints';
import { periodRange } from '../reportPeriod';

const PATIENTS = 10_000;
const VISITS = 50_000;
const TWO_YEARS_S = 2 * 365 * 86_400;
const RUNS = 30;
const WARM_UP = 3;

const repoRoot = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '../../..');
const baselineProgram =
  process.env.SANVELORA_SQL_BENCH_BASELINE || path.join(repoRoot, 'build/tools/bench/bench_sql_statements');

let host: SqlHost | undefined;
afterAll(async () => {
  await host?.stop();
});

async function timed<T>(run: () => Promise<T> | T): Promise<{ times: number[]; last: T }> {
  let last!: T;
  for (let i = 0; i < WARM_UP; i += 1) last = await run();
  const times: number[] = [];
  for (let i = 0; i < RUNS; i += 1) {
    const started = performance.now();
    last = await run();
    times.push(performance.now() - started);
  }
  return { times, last };
}

function baselineTimes(databaseFile: string, query: string, values: unknown[]): Promise<{ rows: number; timesMs: number[] }> {
  const child = spawn(baselineProgram, [databaseFile], { stdio: ['pipe', 'pipe', 'inherit'] });
  const lines = createInterface({ input: child.stdout! })[Symbol.asyncIterator]();
  child.stdin!.write(`${JSON.stringify({ query, values, runs: WARM_UP })}\n`);
  child.stdin!.write(`${JSON.stringify({ query, values, runs: RUNS })}\n`);
  child.stdin!.end();
  return lines.next().then(async () => {
    const answer = await lines.next();
    if (answer.done) throw new Error('the baseline program ended early');
    return JSON.parse(answer.value) as { rows: number; timesMs: number[] };
  });
}

it(`times the busiest month of ${VISITS} visits with two services each`, async () => {
  expect(existsSync(baselineProgram), 'build the CMake target bench_sql_statements or set SANVELORA_SQL_BENCH_BASELINE').toBe(true);
  host = await startSqlHost();
  const store = await openStore(host);
  await store.db.initDatabase();
  const db = await openRawDatabase(host);
  const numbers = (count: number) => `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < ${count})`;
  await db.execute('BEGIN');
  await db.execute(
    `${numbers(PATIENTS)}
     INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id)
     SELECT 'Emri ' || i, 'Mbiemri ' || (i % 500), printf('J%08d', i), '1990-01-01', 'female', '069' || i, 'Tiranë', printf('p-%08d', i) FROM n`,
  );
  await db.execute(
    `${numbers(VISITS)}
     INSERT INTO sessions (status, started_at, sync_id, patient_id, patient_sync_id)
     SELECT 'active', '2024-01-01T09:00:00.000Z', printf('s-%08d', i), 1 + (i % ${PATIENTS}), printf('p-%08d', 1 + (i % ${PATIENTS})) FROM n`,
  );
  // Two services a visit, a quarter of an hour apart, the visits scattered over 2024 and 2025.
  for (const [serviceId, name, price, offset] of [[1, 'Konsultë', 20, 0], [2, 'Ekografi', 35.5, 900]] as const) {
    await db.execute(
      `INSERT INTO session_services (session_id, session_sync_id, service_id, name, price, kind, status, created_at, sync_id)
       SELECT id, sync_id, $1, $2, $3, 'simple', 'final',
              datetime('2024-01-01 00:00:00', '+' || ((id * 7919) % ${TWO_YEARS_S} + $4) || ' seconds'), 'ss' || $1 || sync_id
         FROM sessions`,
      [serviceId, name, price, offset],
    );
  }
  await db.execute('COMMIT');
  const [busiest] = await db.select<{ month: string; n: number }>(
    `SELECT substr(created_at, 1, 7) AS month, COUNT(*) AS n FROM session_services GROUP BY month ORDER BY n DESC, month LIMIT 1`,
  );
  const [year, month] = busiest.month.split('-').map(Number);
  const period = periodRange('month', new Date(year, month - 1, 15));
  const { visitServices } = store;

  const load = await timed(() => visitServices.getSessionServicesBetween(period.from, period.to));
  const rows: ReportRow[] = load.last;
  const statement = visitServices.sessionServicesBetweenStatement(period.from, period.to)!;
  const baseline = await baselineTimes(path.join(host.appDataDir, 'patients.db'), statement.query, statement.values);
  expect(baseline.rows).toBe(rows.length);
  const figures = await timed(() => {
    const report = aggregateReport(rows, 'Të tjera');
    return buildLinePoints('month', period, report.dayIncome, report.hourIncome, 'sq-AL');
  });
  const plain = await timed(() => {
    let total = 0;
    for (const row of rows) total += row.price ?? 0;
    return total;
  });
  console.info(
    [
      `busiest month ${period.from} to ${period.to}: ${rows.length} services (runs: ${RUNS} after ${WARM_UP} to warm up)`,
      `getSessionServicesBetween through the SQL service: ${summary(load.times)}`,
      `the same statement on the SQLite C API: ${summary(baseline.timesMs)}`,
      `aggregateReport + buildLinePoints: ${summary(figures.times)}`,
      `a plain loop summing the prices: ${summary(plain.times)}`,
      `load and figures (medians added): ${(median(load.times) + median(figures.times)).toFixed(1)} ms (aim: within 100 ms)`,
    ].join('\n'),
  );
});
