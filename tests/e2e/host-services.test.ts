// The host services as the windows of the real program reach them: which window may do what
// (the command access table), the secondary windows, the SQL service, the file scope of the
// temporary folder, and downloads.
import { readdir, readFile } from 'node:fs/promises';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { invokeHost, type HostAnswer } from './support/host-invoke';
import { launchApp, type LaunchedApp } from './support/launch-app';

const db = 'sqlite:patients.db';

function valueOf(answer: HostAnswer): unknown {
  if (!answer.ok) throw new Error(`the host refused: ${String(answer.error)}`);
  return answer.value;
}

describe('host services across windows', () => {
  let app: LaunchedApp;

  async function inWindow<T>(label: string, work: () => Promise<T>): Promise<T> {
    await app.driver.switchTo().window(label);
    try {
      await app.driver.wait(async () => (await app.driver.executeScript('return document.readyState')) === 'complete', 15_000);
      return await work();
    } finally {
      await app.driver.switchTo().window('main');
    }
  }

  beforeAll(async () => {
    app = await launchApp();
  });

  afterAll(async () => {
    await app?.stop();
  });

  it('opens the settings and growth-chart windows from the main window, once per label', async () => {
    const { driver } = app;
    const windows = valueOf(await invokeHost(driver, 'core.window.get_all_windows')) as string[];
    if (!windows.includes('settings')) {
      valueOf(await invokeHost(driver, 'core.webview.create_webview_window', {
        label: 'settings',
        options: { url: 'index.html?view=settings', title: 'Settings', width: 960, height: 700, minWidth: 720, minHeight: 480 },
      }));
    }
    valueOf(await invokeHost(driver, 'core.webview.create_webview_window', {
      label: 'growth-chart-17',
      options: { url: 'index.html?view=growth-chart&patientId=17', title: 'Growth', width: 720, height: 780, minWidth: 480, minHeight: 500 },
    }));
    const again = await invokeHost(driver, 'core.webview.create_webview_window', {
      label: 'growth-chart-17',
      options: { url: 'index.html?view=growth-chart&patientId=17' },
    });
    expect(again).toEqual({ ok: false, error: 'a window with the label `growth-chart-17` already exists', errorType: 'string' });

    expect(valueOf(await invokeHost(driver, 'core.window.inner_size', { label: 'settings' }))).toEqual({ width: 960, height: 700 });
    expect(await driver.getAllWindowHandles()).toEqual(expect.arrayContaining(['main', 'settings', 'growth-chart-17']));
    const settingsUrl = await inWindow('settings', () => driver.getCurrentUrl());
    expect(settingsUrl).toBe('sanvelora://localhost/index.html?view=settings');
    // Bringing an open window forward works from the main window.
    for (const op of ['core.window.unminimize', 'core.window.show', 'core.window.set_focus']) {
      expect(await invokeHost(driver, op, { label: 'settings' })).toEqual({ ok: true, value: null });
    }
  });

  it('lets a growth-chart window use the database but not write files, send analytics or open windows', async () => {
    const { driver } = app;
    const results = await inWindow('growth-chart-17', async () => ({
      load: await invokeHost(driver, 'sql.load', { db }),
      create: await invokeHost(driver, 'sql.execute', { db, query: 'CREATE TABLE IF NOT EXISTS chart_probe (x INTEGER)', values: [] }),
      insert: await invokeHost(driver, 'sql.execute', { db, query: 'INSERT INTO chart_probe (x) VALUES ($1)', values: [7] }),
      select: await invokeHost(driver, 'sql.select', { db, query: 'SELECT x FROM chart_probe', values: [] }),
      write: await invokeHost(driver, 'fs.write_file', { path: '$TEMP/x.txt', data: 'x' }),
      analytics: await invokeHost(driver, 'analytics.track_event', { name: 'screen_view', props: {} }),
      dialog: await invokeHost(driver, 'dialog.message', { message: 'x' }),
      create_window: await invokeHost(driver, 'core.webview.create_webview_window', { label: 'growth-chart-99', options: {} }),
      events: await invokeHost(driver, 'core.event.emit', { event: 'probe', payload: 1 }),
    }));
    expect(results.load).toEqual({ ok: true, value: db });
    expect(results.insert).toMatchObject({ ok: true, value: { rowsAffected: 1 } });
    expect(results.select).toEqual({ ok: true, value: [{ x: 7 }] });
    const refused = (key: string) => ({ ok: false, error: `Command ${key} not allowed by ACL`, errorType: 'string' });
    expect(results.write).toEqual(refused('fs.write_file'));
    expect(results.analytics).toEqual(refused('analytics.track_event'));
    expect(results.dialog).toEqual(refused('dialog.message'));
    expect(results.create_window).toEqual(refused('core.webview.create_webview_window'));
    expect(results.events).toEqual({ ok: true, value: null });
  });

  it('keeps file writing of the main window inside the private temporary folder', async () => {
    const { driver } = app;
    const temp = valueOf(await invokeHost(driver, 'core.path.resolve_directory', { directory: 'Temp' })) as string;
    expect(temp.endsWith('/')).toBe(true);
    expect(valueOf(await invokeHost(driver, 'fs.write_file', { path: `${temp}print.html`, data: '<p>page</p>' }))).toBeNull();
    expect(await readFile(path.join(temp, 'print.html'), 'utf8')).toBe('<p>page</p>');
    expect(valueOf(await invokeHost(driver, 'fs.write_file', { path: '$TEMP/nested.txt', data: [104, 105] }))).toBeNull();
    expect(await readFile(path.join(temp, 'nested.txt'), 'utf8')).toBe('hi');

    for (const target of ['$TEMP/../x', `${temp}../escape.txt`, path.join(app.dataDir, 'patients.db'), path.join(app.home, 'Desktop', 'x.txt')]) {
      const answer = await invokeHost(driver, 'fs.write_file', { path: target, data: 'x' });
      expect(answer, target).toEqual({ ok: false, error: `forbidden path: ${target}`, errorType: 'string' });
    }
  });

  it('runs SQL with numbered parameters, keeps integers and reals apart and passes errors on', async () => {
    const { driver } = app;
    valueOf(await invokeHost(driver, 'sql.load', { db }));
    valueOf(await invokeHost(driver, 'sql.execute', { db, query: 'CREATE TABLE kinds (id INTEGER PRIMARY KEY, a TEXT UNIQUE, b, c)', values: [] }));
    const cases: { query: string; values: unknown[]; rows: unknown }[] = [
      { query: 'SELECT $2 AS second, $1 AS first', values: ['one', 'two'], rows: [{ second: 'two', first: 'one' }] },
      { query: 'SELECT 2 AS i, 2.0 AS r, 2.5 AS f, NULL AS n', values: [], rows: [{ i: 2, r: 2, f: 2.5, n: null }] },
      { query: 'SELECT typeof($1) AS t1, typeof($2) AS t2, typeof($3) AS t3', values: [3, 3.5, null], rows: [{ t1: 'integer', t2: 'real', t3: 'null' }] },
    ];
    for (const c of cases) {
      expect(await invokeHost(driver, 'sql.select', { db, query: c.query, values: c.values }), c.query).toEqual({ ok: true, value: c.rows });
    }
    valueOf(await invokeHost(driver, 'sql.execute', { db, query: 'INSERT INTO kinds (a, b) VALUES ($1, $2)', values: ['x', 1] }));
    const duplicate = await invokeHost(driver, 'sql.execute', { db, query: 'INSERT INTO kinds (a) VALUES ($1)', values: ['x'] });
    expect(duplicate).toEqual({ ok: false, error: 'UNIQUE constraint failed: kinds.a', errorType: 'string' });
    const typed = await invokeHost(driver, 'sql.select', { db, query: 'SELECT typeof(b) AS t FROM kinds', values: [] });
    expect(typed).toEqual({ ok: true, value: [{ t: 'integer' }] });
  });

  it('hands texts, numbers, column order and every kind of answer to the page unchanged', async () => {
    const { driver } = app;
    valueOf(await invokeHost(driver, 'sql.load', { db }));
    // Quotes, a backslash, control characters, a NUL, the two line separators JavaScript once
    // refused in string literals, accents and an emoji outside the first plane.
    const text = 'a "quoted" \\ back\tslash\n\u0000 \u2028\u2029 Ëndrit ß 😀 end';
    const answer = await driver.executeAsyncScript<{ rows?: unknown; keys?: string[]; error?: string }>(
      `const [db, text, done] = arguments;
       window.__host.invoke('sql.select', { db, query: 'SELECT $1 AS text, 9007199254740991 AS big, -0.5 AS r, NULL AS z, 1 AS a', values: [text] })
         .then((rows) => done({ rows, keys: Object.keys(rows[0]) }), (e) => done({ error: String(e) }));`,
      db,
      text,
    );
    expect(answer.error).toBeUndefined();
    expect(answer.rows).toEqual([{ text, big: 9007199254740991, r: -0.5, z: null, a: 1 }]);
    expect(answer.keys).toEqual(['text', 'big', 'r', 'z', 'a']);
    expect(await invokeHost(driver, 'is_windows')).toEqual({ ok: true, value: true });
    expect(await invokeHost(driver, 'greet', { name: text })).toEqual({
      ok: true,
      value: `Hello, ${text}! You've been greeted from the Sanvelora host.`,
    });
  });

  it('hands a long answer over in pieces: whole through invoke, a part at a time through invokeInParts', async () => {
    const { driver } = app;
    valueOf(await invokeHost(driver, 'sql.load', { db }));
    // About 3.6 MB of rows with texts the host writes escaped, and one row of 3 MB on its own.
    const rows = `WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 3000)
      SELECT i, printf('%.*c', 1200, 'x') || ' ë😀 ' || i AS t, i * 0.5 AS r FROM n`;
    const oneRow = "SELECT printf('%.*c', 3000000, 'y') || 'ë' AS big";
    const seen = await driver.executeAsyncScript<Record<string, unknown>>(
      `const [db, rows, oneRow, done] = arguments;
       const ask = (query) => ({ db, query, values: [] });
       const summary = (list) => ({
         count: list.length,
         inOrder: list.every((row, k) => row.i === k + 1 && row.t === 'x'.repeat(1200) + ' ë😀 ' + (k + 1) && row.r === (k + 1) * 0.5),
         keys: Object.keys(list[0]).join(),
       });
       async function parts(query) {
         const reader = window.__host.invokeInParts('sql.select', ask(query));
         const sizes = [], all = [];
         for (let part = await reader.next(); part !== null; part = await reader.next()) {
           sizes.push(part.length);
           all.push(...part);
         }
         return { sizes, all };
       }
       (async () => {
         const whole = await window.__host.invoke('sql.select', ask(rows));
         const inParts = await parts(rows);
         const big = await window.__host.invoke('sql.select', ask(oneRow));
         const bigParts = await parts(oneRow);
         const small = await parts('SELECT 1 AS one');
         const cancelled = window.__host.invokeInParts('sql.select', ask(rows));
         const first = await cancelled.next();
         cancelled.cancel();
         const failed = await window.__host.invokeInParts('sql.select', ask('SELECT * FROM missing')).next().then(
           () => 'no error', (e) => (typeof e === 'string' ? e : 'not a text: ' + String(e)));
         done({
           whole: summary(whole),
           parts: { ...summary(inParts.all), sizes: inParts.sizes.length, total: inParts.sizes.reduce((a, b) => a + b, 0) },
           big: big.length === 1 && big[0].big === 'y'.repeat(3000000) + 'ë',
           bigParts: bigParts.sizes.length === 1 && bigParts.all[0].big === big[0].big,
           small: small.sizes.length === 1 && small.all[0].one === 1,
           cancelled: { first: first.length > 0 && first[0].i === 1, after: await cancelled.next() },
           failed,
         });
       })().catch((e) => done({ error: String(e) }));`,
      db,
      rows,
      oneRow,
    );
    expect(seen).toEqual({
      whole: { count: 3000, inOrder: true, keys: 'i,t,r' },
      parts: { count: 3000, inOrder: true, keys: 'i,t,r', sizes: expect.any(Number), total: 3000 },
      big: true,
      bigParts: true,
      small: true,
      cancelled: { first: true, after: null },
      failed: 'no such table: missing',
    });
    expect((seen.parts as { sizes: number }).sizes).toBeGreaterThan(2);
  });

  it('lets two windows write to the database at the same time', async () => {
    const { driver } = app;
    valueOf(await invokeHost(driver, 'sql.execute', { db, query: 'CREATE TABLE IF NOT EXISTS busy (w TEXT, n INTEGER)', values: [] }));
    const burst = `
      const [label, done] = arguments;
      (async () => {
        await window.__host.invoke('sql.load', { db: '${db}' });
        const writes = [];
        for (let n = 0; n < 200; n++) {
          writes.push(window.__host.invoke('sql.execute', { db: '${db}', query: 'INSERT INTO busy (w, n) VALUES ($1, $2)', values: [label, n] }));
        }
        await Promise.all(writes);
        return 'ok';
      })().then(done, (e) => done(String(e)));`;
    // Start the settings window's burst without waiting, then the main window's, then collect both.
    await driver.switchTo().window('settings');
    await driver.executeScript(`
      window.__burst = new Promise((resolve) => {
        const args = ['settings', resolve];
        (function () { ${burst.replace('const [label, done] = arguments;', 'const [label, done] = args;')} })();
      });`);
    await driver.switchTo().window('main');
    const mainResult = await driver.executeAsyncScript(burst, 'main');
    await driver.switchTo().window('settings');
    const settingsResult = await driver.executeAsyncScript('const done = arguments[0]; window.__burst.then(done);');
    await driver.switchTo().window('main');
    expect(mainResult).toBe('ok');
    expect(settingsResult).toBe('ok');
    const counts = valueOf(await invokeHost(driver, 'sql.select', { db, query: 'SELECT w, COUNT(*) AS c FROM busy GROUP BY w ORDER BY w', values: [] }));
    expect(counts).toEqual([{ w: 'main', c: 200 }, { w: 'settings', c: 200 }]);
    // Sent without waiting for each other, each window's rows were still written in the order sent.
    for (const w of ['main', 'settings']) {
      const order = valueOf(await invokeHost(driver, 'sql.select', { db, query: 'SELECT n FROM busy WHERE w = $1 ORDER BY rowid', values: [w] }));
      expect(order, w).toEqual(Array.from({ length: 200 }, (_, n) => ({ n })));
    }
  });

  it('saves a page download into the download folder without overwriting an earlier one', async () => {
    const { driver } = app;
    const downloads = path.join(app.home, 'Downloads');
    const download = (text: string) =>
      driver.executeScript(`
        const a = document.createElement('a');
        a.href = URL.createObjectURL(new Blob([${JSON.stringify(text)}], { type: 'application/json' }));
        a.download = 'sanvelora-backup-2026-12-15.json';
        document.body.appendChild(a);
        a.click();
        a.remove();`);
    const waitFor = async (name: string) => {
      await driver.wait(async () => (await readdir(downloads)).includes(name), 15_000, `${name} did not arrive`);
      // The file is complete once its text is there.
      await driver.wait(async () => (await readFile(path.join(downloads, name), 'utf8')).length > 0, 5_000);
    };
    await download('{"first":true}');
    await waitFor('sanvelora-backup-2026-12-15.json');
    await download('{"second":true}');
    await waitFor('sanvelora-backup-2026-12-15 (1).json');
    expect(await readFile(path.join(downloads, 'sanvelora-backup-2026-12-15.json'), 'utf8')).toBe('{"first":true}');
    expect(await readFile(path.join(downloads, 'sanvelora-backup-2026-12-15 (1).json'), 'utf8')).toBe('{"second":true}');
  });
});
