// Bridge benchmark (a script, not a test): the mean round trip of 10,000 awaited calls through the
// page bridge, `greet` (the bridge alone) and a single-row `sql.select`, beside the floor under
// both (a bare WebKitGTK page posting script messages to a handler that answers at once,
// build/tools/bench/bench_bare_window --bridge, under the same display) and the same select on
// the SQLite C API. The page's clock is coarse (about 1 ms), so calls are timed in blocks of 500
// (10,000 of each in all).
// The aims: `greet` within 1.3× the floor, the select within `greet` + 50 µs.
// Run:  npx vitest run --config tools/bench/vitest.config.ts tools/bench/bridge.bench.ts
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { it } from 'vitest';
import { display, launchApp } from '../../tests/e2e/support/launch-app';

const repo = fileURLToPath(new URL('../..', import.meta.url));
const bench = (name: string) => path.join(repo, 'build/tools/bench', name);

it('prints the bridge round trips beside the floor and the C API', async () => {
  const app = await launchApp();
  try {
    const means = await app.driver.executeAsyncScript<{ select: number; greet: number; added: number }>(`
      const done = arguments[arguments.length - 1];
      (async () => {
        const db = 'sqlite:patients.db';
        const h = window.__host;
        await h.invoke('sql.load', { db });
        await h.invoke('sql.execute', { db, query: 'CREATE TABLE IF NOT EXISTS bench (id INTEGER PRIMARY KEY, name TEXT)', values: [] });
        await h.invoke('sql.execute', { db, query: 'INSERT OR IGNORE INTO bench (id, name) VALUES (1, $1)', values: ['one'] });
        const greetCall = () => h.invoke('greet', { name: 'bench' });
        const selectCall = () => h.invoke('sql.select', { db, query: 'SELECT id, name FROM bench WHERE id = $1', values: [1] });
        const block = async (call, n) => {
          const start = performance.now();
          for (let i = 0; i < n; i++) await call();
          return ((performance.now() - start) * 1000) / n;
        };
        await block(greetCall, 100);
        await block(selectCall, 100);
        // The two calls take turns in blocks of 500, so that a change in the machine's load falls
        // on both alike; the difference is taken block pair by block pair.
        const greets = [], selects = [];
        for (let b = 0; b < 20; b++) {
          greets.push(await block(greetCall, 500));
          selects.push(await block(selectCall, 500));
        }
        const average = (xs) => xs.reduce((a, x) => a + x, 0) / xs.length;
        const median = (xs) => { const s = [...xs].sort((a, b) => a - b); return (s[(s.length - 1) >> 1] + s[s.length >> 1]) / 2; };
        const greet = average(greets);
        const select = average(selects);
        const added = median(selects.map((x, b) => x - greets[b]));
        return { select, greet, added };
      })().then(done, (e) => done({ error: String(e) }));`);
    // The floor runs in its own window on the same display, once the program's page is idle.
    const floor = Number(execFileSync(bench('bench_bare_window'), ['--bridge'], { encoding: 'utf8', env: { ...process.env, DISPLAY: display() } }).trim());
    const baseline = Number(
      execFileSync(bench('bench_sql_select_baseline'), [path.join(app.home, 'baseline.db')], { encoding: 'utf8' }).trim(),
    );
    console.log(`\n10,000 awaited calls each, mean round trip
  floor: bare page to an answering handler  ${floor.toFixed(1)} µs
  greet through the bridge                  ${means.greet.toFixed(1)} µs   ${(means.greet / floor).toFixed(2)}× the floor (aim: at most 1.3×)
  sql.select through the bridge             ${means.select.toFixed(1)} µs   greet + ${(means.select - means.greet).toFixed(1)} µs (aim: at most + 50 µs; median of the blocks' differences + ${means.added.toFixed(1)} µs)
  the same select on the C API              ${baseline.toFixed(1)} µs`);
  } finally {
    await app.stop();
  }
}, 600_000);
