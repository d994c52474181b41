// Bridge benchmark (a script, not a test): the mean round trip of 10,000 awaited calls through the
// page bridge, `greet` (the bridge alone) and a single-row `sql.select`, beside the floor under
// both (a bare WebKitGTK page posting script messages to a handler that answers at once,
// build/tools/bench/bench_bare_window --bridge, under the same display) and the same select on
// the SQLite C API. The page's clock is coarse (about 1 ms), so calls are timed in blocks of 500.
// The machine's speed drifts by a quarter and more between runs a minute apart, so the floor and
// the program's calls take turns: five rounds, each of 2,000 calls of the floor and then 2,000 of
// each call in the program, and every ratio is taken within a round as well as over the whole.
// The aims: `greet` within 1.3× the floor, the select within `greet` + 50 µs.
// Run:  npx vitest run --config tools/bench/vitest.config.ts tools/bench/bridge.bench.ts
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { it } from 'vitest';
import { display, launchApp } from '../../tests/e2e/support/launch-app';
import { median } from './timings';

const repo = fileURLToPath(new URL('../..', import.meta.url));
const bench = (name: string) => path.join(repo, 'build/tools/bench', name);

const rounds = 5;
const blocksPerRound = 4;
const blockCalls = 500;

const average = (xs: number[]) => xs.reduce((a, x) => a + x, 0) / xs.length;

// A script's answer, or its error thrown.
function answered<T>(answer: T | { error: string }): T {
  if (answer !== null && typeof answer === 'object' && 'error' in answer) throw new Error(answer.error);
  return answer as T;
}

it('prints the bridge round trips beside the floor and the C API', async () => {
  const app = await launchApp();
  try {
    answered(await app.driver.executeAsyncScript<{ error: string } | null>(`
      const done = arguments[arguments.length - 1];
      (async () => {
        const db = 'sqlite:patients.db';
        const h = window.__host;
        await h.invoke('sql.load', { db });
        await h.invoke('sql.execute', { db, query: 'CREATE TABLE IF NOT EXISTS bench (id INTEGER PRIMARY KEY, name TEXT)', values: [] });
        await h.invoke('sql.execute', { db, query: 'INSERT OR IGNORE INTO bench (id, name) VALUES (1, $1)', values: ['one'] });
      })().then(() => done(null), (e) => done({ error: String(e) }));`));
    // One round in the page: the two calls take turns in blocks, so that a change in the machine's
    // load falls on both alike; the difference is taken block pair by block pair.
    const round = async (warmUp: boolean) =>
      answered(await app.driver.executeAsyncScript<{ greets: number[]; selects: number[] } | { error: string }>(`
      const done = arguments[arguments.length - 1];
      (async () => {
        const db = 'sqlite:patients.db';
        const h = window.__host;
        const greetCall = () => h.invoke('greet', { name: 'bench' });
        const selectCall = () => h.invoke('sql.select', { db, query: 'SELECT id, name FROM bench WHERE id = $1', values: [1] });
        const block = async (call, n) => {
          const start = performance.now();
          for (let i = 0; i < n; i++) await call();
          return ((performance.now() - start) * 1000) / n;
        };
        if (${warmUp}) {
          await block(greetCall, 100);
          await block(selectCall, 100);
          return { greets: [], selects: [] };
        }
        const greets = [], selects = [];
        for (let b = 0; b < ${blocksPerRound}; b++) {
          greets.push(await block(greetCall, ${blockCalls}));
          selects.push(await block(selectCall, ${blockCalls}));
        }
        return { greets, selects };
      })().then(done, (e) => done({ error: String(e) }));`));
    // The floor runs in its own window on the same display, while the program's page is idle.
    const floorRound = () =>
      Number(
        execFileSync(bench('bench_bare_window'), ['--bridge', String(blocksPerRound * blockCalls)], {
          encoding: 'utf8',
          env: { ...process.env, DISPLAY: display() },
        }).trim(),
      );
    await round(true);
    const floors: number[] = [];
    const greets: number[] = [];
    const selects: number[] = [];
    const added: number[] = [];
    const greetRatios: number[] = [];
    const selectAdded: number[] = [];
    for (let r = 0; r < rounds; r++) {
      const floor = floorRound();
      const calls = await round(false);
      const greet = average(calls.greets);
      const select = average(calls.selects);
      floors.push(floor);
      greets.push(greet);
      selects.push(select);
      calls.selects.forEach((x, b) => added.push(x - calls.greets[b]));
      greetRatios.push(greet / floor);
      selectAdded.push(select - greet);
    }
    const baseline = Number(
      execFileSync(bench('bench_sql_select_baseline'), [path.join(app.home, 'baseline.db')], { encoding: 'utf8' }).trim(),
    );
    const floor = average(floors);
    const greet = average(greets);
    const select = average(selects);
    const perRound = floors
      .map((f, r) => `  round ${r + 1}: floor ${f.toFixed(1)}, greet ${greets[r].toFixed(1)} (${greetRatios[r].toFixed(2)}×), select ${selects[r].toFixed(1)} (greet + ${selectAdded[r].toFixed(1)}) µs`)
      .join('\n');
    console.log(`\n10,000 awaited calls each, mean round trip, in ${rounds} rounds that take turns
${perRound}
  floor: bare page to an answering handler  ${floor.toFixed(1)} µs
  greet through the bridge                  ${greet.toFixed(1)} µs   ${(greet / floor).toFixed(2)}× the floor, median of the rounds ${median(greetRatios).toFixed(2)}× (aim: at most 1.3×)
  sql.select through the bridge             ${select.toFixed(1)} µs   greet + ${(select - greet).toFixed(1)} µs, median of the rounds + ${median(selectAdded).toFixed(1)} µs, of the blocks' differences + ${median(added).toFixed(1)} µs (aim: at most + 50 µs)
  the same select on the C API              ${baseline.toFixed(1)} µs`);
  } finally {
    await app.stop();
  }
}, 600_000);
