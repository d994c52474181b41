// Bridge benchmark (a script, not a test): the round trip of 10,000 single-row SQL selects
// through the page bridge, beside 10,000 `greet` calls (the bridge alone) and the same select on the
// SQLite C API. Run:  npx vitest run --config tools/bench/vitest.config.ts
import { execFileSync } from 'node:child_process';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { it } from 'vitest';
import { launchApp } from '../../tests/e2e/support/launch-app';

const repo = fileURLToPath(new URL('../..', import.meta.url));

it('prints the bridge round trips beside the C API', async () => {
  const app = await launchApp();
  try {
    const medians = await app.driver.executeAsyncScript<{ select: number; greet: number }>(`
      const done = arguments[arguments.length - 1];
      (async () => {
        const db = 'sqlite:patients.db';
        const h = window.__host;
        await h.invoke('sql.load', { db });
        await h.invoke('sql.execute', { db, query: 'CREATE TABLE IF NOT EXISTS bench (id INTEGER PRIMARY KEY, name TEXT)', values: [] });
        await h.invoke('sql.execute', { db, query: 'INSERT OR IGNORE INTO bench (id, name) VALUES (1, $1)', values: ['one'] });
        // The page's clock is coarse (about 1 ms), so calls are timed in runs of 100 one after the
        // other: the median of 100 runs, divided by the run's length.
        const median = async (call) => {
          const times = [];
          for (let run = 0; run < 100; run++) {
            const start = performance.now();
            for (let i = 0; i < 100; i++) await call();
            times.push(((performance.now() - start) * 1000) / 100);
          }
          times.sort((a, b) => a - b);
          return times[times.length >> 1];
        };
        const select = await median(() => h.invoke('sql.select', { db, query: 'SELECT id, name FROM bench WHERE id = $1', values: [1] }));
        const greet = await median(() => h.invoke('greet', { name: 'bench' }));
        return { select, greet };
      })().then(done, (e) => done({ error: String(e) }));`);
    const baseline = Number(
      execFileSync(path.join(repo, 'build/tools/bench/bench_sql_select_baseline'), [path.join(app.home, 'baseline.db')], {
        encoding: 'utf8',
      }).trim(),
    );
    console.log(`\n10,000 calls, median round trip
  sql.select through the bridge  ${medians.select.toFixed(1)} µs
  greet through the bridge       ${medians.greet.toFixed(1)} µs
  the same select on the C API   ${baseline.toFixed(1)} µs
  select / greet                 ${(medians.select / medians.greet).toFixed(2)}x   (aim: at most 1.5x)`);
  } finally {
    await app.stop();
  }
}, 600_000);
