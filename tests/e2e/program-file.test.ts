// The program's own file under the program's feet: a restart whose exec fails because the file is
// gone, and the desktop shortcut made after an update has replaced the file.
import { execFileSync } from 'node:child_process';
import { chmodSync, copyFileSync, mkdtempSync, renameSync, rmSync, unlinkSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, afterEach, describe, expect, it } from 'vitest';
import { invokeHost } from './support/host-invoke';
import { launchApp, programPath, type LaunchedApp } from './support/launch-app';
import { enterWindow, openWindow, sqlIn } from './support/windows';

const programDir = mkdtempSync(path.join(tmpdir(), 'sanvelora-program-file-'));
const program = path.join(programDir, 'sanvelora');

/** Puts a copy of the program at `program`, renamed into place as an installation does. */
function installCopy(): void {
  copyFileSync(programPath, `${program}.next`);
  chmodSync(`${program}.next`, 0o755);
  renameSync(`${program}.next`, program);
}

let app: LaunchedApp | undefined;
afterEach(async () => {
  await app?.stop();
  app = undefined;
});
afterAll(() => rmSync(programDir, { recursive: true, force: true }));

describe("the program's own file", () => {
  it('gone: a restart answers that it failed, and the program goes on with its windows and databases', async () => {
    installCopy();
    app = await launchApp({ program });
    const { driver } = app;
    const db = 'sqlite:restart.db';
    expect((await sqlIn(driver, db, 'CREATE TABLE kept (v TEXT)')).answer).toMatchObject({ ok: true });
    unlinkSync(program);

    expect(await invokeHost(driver, 'process.restart')).toEqual({
      ok: false,
      error: 'restart failed: No such file or directory (os error 2)',
      errorType: 'string',
    });
    expect(app.running()).toBe(true);
    expect((await sqlIn(driver, db, `INSERT INTO kept VALUES ('after')`)).answer).toMatchObject({ ok: true });
    expect((await sqlIn(driver, db, 'SELECT v FROM kept')).answer).toEqual({ ok: true, value: [{ v: 'after' }] });
    await openWindow(driver, 'settings', 'index.html?view=settings');
    await enterWindow(driver, 'settings');
    expect(await driver.getCurrentUrl()).toBe('sanvelora://localhost/index.html?view=settings');
  });

  it('replaced by an update: the desktop shortcut names the new file, not the old one', async () => {
    installCopy();
    app = await launchApp({ program });
    installCopy();
    expect(await invokeHost(app.driver, 'create_desktop_shortcut')).toEqual({ ok: true, value: null });
    const info = execFileSync('lnkinfo', [path.join(app.home, 'Desktop', 'Sanvelora.lnk')]).toString();
    expect(info).toContain('Relative path\t\t\t: ./sanvelora\n');
    expect(info).toContain(`Working directory\t\t: ${programDir}\n`);
    expect(info).not.toContain('deleted');
  });
});
