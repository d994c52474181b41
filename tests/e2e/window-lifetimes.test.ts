// What outlives a window, and what must not: a message box destroyed with its window, the SQL
// connections of a window that closed or whose page loaded again, the statements still queued when
// the last window closes, and the icon every window carries. The first test is also run under
// AddressSanitizer (scripts/test.sh), where a freed box that is still answered ends the program.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { error, until, type Alert } from 'selenium-webdriver';
import { afterEach, describe, expect, it } from 'vitest';
import { display, launchApp, type LaunchedApp } from './support/launch-app';
import { closeCurrentWindow, enterWindow, openWindow, sqlIn } from './support/windows';

let app: LaunchedApp | undefined;
afterEach(async () => {
  await app?.stop();
  app = undefined;
});

const settingsUrl = 'index.html?view=settings';
// A database of the tests' own beside patients.db (see sqlIn).
const probe = 'sqlite:lifetimes.db';

describe('a window that closes', () => {
  it('takes its open message box with it: the window reopened under its label has none to accept', async () => {
    app = await launchApp();
    const { driver } = app;
    await openWindow(driver, 'settings', settingsUrl);
    await enterWindow(driver, 'settings');
    await driver.executeScript(`window.alert('Saved')`);
    await driver.wait(until.alertIsPresent(), 10_000);
    await closeCurrentWindow(driver, 'settings');

    await openWindow(driver, 'settings', settingsUrl);
    await enterWindow(driver, 'settings');
    const found = await driver.switchTo().alert().then(
      (box) => box,
      (e: unknown) => e,
    );
    // A box of the closed window still on record would be answered here, with freed memory.
    if (!(found instanceof Error)) await (found as Alert).accept().catch(() => undefined);
    expect(found).toBeInstanceOf(error.NoSuchAlertError);
    expect(await driver.executeScript('return 1 + 1')).toBe(2);
    expect(app.running()).toBe(true);
  });

  it('answers a script that closed its own window before its result came with null, not an error', async () => {
    app = await launchApp();
    const { driver } = app;
    await openWindow(driver, 'settings', settingsUrl);
    await enterWindow(driver, 'settings');
    // The result is due only after the window has gone, so WebKit never delivers it.
    const answer = await driver.executeAsyncScript('const done = arguments[0]; window.close(); setTimeout(() => done(1), 500);');
    expect(answer).toBeNull();
    await driver.switchTo().window('main');
    await driver.wait(async () => !(await driver.getAllWindowHandles()).includes('settings'), 15_000, 'settings stayed open');
    expect(await driver.executeScript('return 1 + 1')).toBe(2);
  });

  for (const [how, end] of [
    ['closes', async () => closeCurrentWindow(app!.driver, 'settings')],
    ['loads its page again', async () => app!.driver.executeScript('location.reload()')],
  ] as const) {
    it(`rolls back the transaction its page left open when it ${how}, and its label starts afresh`, async () => {
      app = await launchApp();
      const { driver } = app;
        expect((await sqlIn(driver, probe, 'CREATE TABLE probe (v TEXT)')).answer).toMatchObject({ ok: true });
      await openWindow(driver, 'settings', settingsUrl);
      await enterWindow(driver, 'settings');
      expect((await sqlIn(driver, probe, 'BEGIN IMMEDIATE')).answer).toMatchObject({ ok: true });
      expect((await sqlIn(driver, probe, `INSERT INTO probe VALUES ('uncommitted')`)).answer).toMatchObject({ ok: true });
      await end();

      await driver.switchTo().window('main');
      // Well within the 5 s that a write waits for another connection's lock.
      const write = await sqlIn(driver, probe, `INSERT INTO probe VALUES ('main')`);
      expect(write.answer).toMatchObject({ ok: true });
      expect(write.ms).toBeLessThan(2500);

      if (!(await driver.getAllWindowHandles()).includes('settings')) await openWindow(driver, 'settings', settingsUrl);
      await enterWindow(driver, 'settings');
      expect((await sqlIn(driver, probe, `INSERT INTO probe VALUES ('again')`)).answer).toMatchObject({ ok: true });
      await driver.switchTo().window('main');
      const rows = await sqlIn(driver, probe, 'SELECT v FROM probe ORDER BY rowid');
      expect(rows.answer).toEqual({ ok: true, value: [{ v: 'main' }, { v: 'again' }] });
    });
  }
});

describe('the last window closing', () => {
  it('ends the program only once the statements its page sent are in the file', async () => {
    app = await launchApp();
    const { driver } = app;
    expect((await sqlIn(driver, probe, 'CREATE TABLE queued (n INTEGER)')).answer).toMatchObject({ ok: true });
    // Statements that take a while each (some 30 ms), so that many are still queued when the
    // window closes; sent without waiting for their answers, and the window closed at once.
    const rows = 60;
    await driver.executeScript(
      `const rows = arguments[0];
       const slowly = 'INSERT INTO queued SELECT $1 WHERE (WITH RECURSIVE c(x) AS ' +
         '(SELECT 1 UNION ALL SELECT x + 1 FROM c WHERE x < 100000) SELECT count(*) FROM c) > 0';
       for (let n = 0; n < rows; n++) {
         window.__host.invoke('sql.execute', { db: 'sqlite:lifetimes.db', query: slowly, values: [n] });
       }
       setTimeout(() => window.close(), 0);`,
      rows,
    );
    await new Promise<void>((resolve) => (app!.running() ? app!.process.once('exit', () => resolve()) : resolve()));
    expect(app.process.exitCode).toBe(0);
    const file = path.join(app.dataDir, 'lifetimes.db');
    expect(execFileSync('sqlite3', [file, 'SELECT COUNT(*) FROM queued']).toString().trim()).toBe(String(rows));
    // Closed cleanly: the write-ahead log is checkpointed into the file and removed.
    expect(existsSync(`${file}-wal`)).toBe(false);
  });
});

describe('every window', () => {
  it("carries the program's icon", async () => {
    app = await launchApp();
    const env = { ...process.env, DISPLAY: display() };
    const ids = execFileSync('xdotool', ['search', '--onlyvisible', '--pid', String(app.process.pid)], { env })
      .toString()
      .trim()
      .split('\n')
      .filter((id) => id !== '');
    expect(ids.length).toBeGreaterThan(0);
    for (const id of ids) {
      const icon = execFileSync('xprop', ['-id', id, '-notype', '_NET_WM_ICON'], { env }).toString();
      expect(icon, id).toMatch(/_NET_WM_ICON = \tIcon \(16 x 16\)/);
    }
  });
});
