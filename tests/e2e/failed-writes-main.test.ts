// Failed writes of the main window that the user did not see before, in the real program: the copy
// of the database before a version change, the what's-new dismissal, the draft that saves itself
// and the words counted for suggestions (each told once per run of failures), the invoice's print
// file and the patient history's download. The page's own connection is made to refuse writes
// with PRAGMA query_only (as a full disk or a read-only file would); the print file and the
// download are refused by the folders they go to.
import { existsSync, mkdirSync, rmSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { until, type WebDriver } from 'selenium-webdriver';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { ONBOARDED, clickTestId, hasTestId, refuseWrites, runSql, selectRows, start, waitForTestId } from './shell/page';
import { acceptMessageBox } from './shell/message-box';
import { launchApp, type LaunchedApp } from './support/launch-app';
import { openRecord } from './support/open-record';
import { pickFromCatalogue } from './support/pick-from-catalogue';
import { setInput } from './support/set-input';

const DATA = '.local/share/com.tolmark.sanvelora';

/** No message box comes within `ms`. */
async function noMessageBox(driver: WebDriver, ms = 2_500): Promise<boolean> {
  try {
    await driver.wait(until.alertIsPresent(), ms);
    return false;
  } catch {
    return true;
  }
}

describe('the copy before a version change', () => {
  let app: LaunchedApp | undefined;
  afterEach(async () => {
    await app?.stop();
    app = undefined;
  });

  it('is told once when it cannot be made, and the data opens as usual', async () => {
    // A database from an earlier version, and a file where the copies' folder should be.
    app = await launchApp({
      files: {
        [`${DATA}/patients.db`]: { content: '' },
        [`${DATA}/pre_migration_backups`]: { content: 'not a folder' },
      },
    });
    const { driver } = app;
    expect(await acceptMessageBox(driver, 30_000)).toBe(
      'Kopja e të dhënave që ruhet para ndryshimit të versionit nuk u bë. Të dhënat hapen si zakonisht; për të pasur një kopje, eksportoni një kopje rezervë te Konfigurimet.',
    );
    await waitForTestId(driver, 'onboarding-wizard');
    expect(await noMessageBox(driver)).toBe(true);
    expect(app.output()).toContain('Pre-migration backup failed (continuing without it):');
  });
});

describe('writes refused on the main window', () => {
  let app: LaunchedApp | undefined;
  let driver: WebDriver;
  const assessment = 'suggest-consultation.assessment';

  beforeAll(async () => {
    // The private temporary folder is taken by a file, so no print page can be written there.
    app = await start({ settings: ONBOARDED, language: 'en', files: { '.runtime/sanvelora-tmp': { content: 'not a folder' } } });
    driver = app.driver;
    await runSql(
      driver,
      `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id)
       VALUES (1, 'Arta', 'Hoxha', 'P-1', '1990-05-06', 'female', '044 000', 'Tirana', 'patient-1')`,
    );
  }, 120_000);

  afterAll(async () => {
    await app?.stop();
  });

  it('tells of a what\'s-new dismissal that is not stored and shows the panel again', async () => {
    const dismiss = () => driver.executeScript(`document.querySelector('[data-testid="whats-new"] button').click()`);
    await waitForTestId(driver, 'whats-new');
    await refuseWrites(driver, true);
    await dismiss();
    expect(await acceptMessageBox(driver)).toBe('Failed to save changes. Please try again.');
    await waitForTestId(driver, 'whats-new');
    await refuseWrites(driver, false);
    await dismiss();
    await driver.wait(async () => !(await hasTestId(driver, 'whats-new')), 10_000, 'the panel stays');
    expect(await selectRows(driver, "SELECT value FROM settings WHERE key = 'whats_new_dismissed_version'")).toEqual([{ value: '1.13' }]);
  });

  it('tells of failing draft saves and word counts once per run of failures, and again after a success', async () => {
    await openRecord(driver, 'Arta Hoxha');
    await clickTestId(driver, 'current-visit-add-service');
    await pickFromCatalogue(driver, 'Konsultë');
    await waitForTestId(driver, assessment);
    // The draft saves itself once after loading; from then on its row is there.
    const rows = async () => (await selectRows<{ n: number }>(driver, 'SELECT COUNT(*) AS n FROM general_consultation_service'))[0].n;
    await driver.wait(async () => (await rows()) === 1, 10_000, 'the opened draft was not saved');
    const stored = async () =>
      (await selectRows<{ assessment: string | null }>(driver, 'SELECT assessment FROM general_consultation_service'))[0]?.assessment ?? null;
    const draftNotSaved = 'The draft could not be saved. Your entries stay in the form and are saved again at the next change.';

    await refuseWrites(driver, true);
    await setInput(driver, assessment, 'Flu');
    expect(await acceptMessageBox(driver)).toBe(draftNotSaved);
    await setInput(driver, assessment, 'Flu, mild');
    expect(await noMessageBox(driver)).toBe(true);
    expect(await hasTestId(driver, 'session-service-form')).toBe(true);

    // Leaving the field counts its words: that write is told on its own, once.
    const leaveField = () =>
      driver.executeScript(`document.querySelector('[data-testid="${assessment}"]').dispatchEvent(new FocusEvent('focusout', { bubbles: true }))`);
    await leaveField();
    expect(await acceptMessageBox(driver)).toBe('The words of this field could not be saved for suggestions.');
    await leaveField();
    expect(await noMessageBox(driver, 1_500)).toBe(true);

    await refuseWrites(driver, false);
    await setInput(driver, assessment, 'Flu, mild fever');
    await driver.wait(async () => (await stored()) === 'Flu, mild fever', 10_000, 'the draft was not saved');
    await refuseWrites(driver, true);
    await setInput(driver, assessment, 'Flu, fever');
    expect(await acceptMessageBox(driver)).toBe(draftNotSaved);
    expect(await stored()).toBe('Flu, mild fever');
    await refuseWrites(driver, false);
    await clickTestId(driver, 'service-form-finalize');
    await waitForTestId(driver, 'patient-detail');
  });

  it('tells that the print file was not written, while the new window shows the invoice', async () => {
    await driver.wait(async () => !(await hasTestId(driver, 'patient-detail-loading')), 10_000);
    const before = await driver.getAllWindowHandles();
    await clickTestId(driver, 'current-visit-invoice');
    expect(await acceptMessageBox(driver, 30_000)).toBe(
      'The print file could not be saved, so the document did not open in the default program. Print it from the window that opened.',
    );
    expect((await driver.getAllWindowHandles()).length).toBe(before.length + 1);
    await driver.wait(async () => !(await driver.executeScript<boolean>(`return document.querySelector('[data-testid="current-visit-invoice"]').disabled`)), 10_000);
  });

  it('tells that the patient history was not saved, with the folder and the reason, and can export again', async () => {
    // The download folder is taken by a file.
    const downloads = path.join(app!.home, 'Downloads');
    rmSync(downloads, { recursive: true, force: true });
    writeFileSync(downloads, 'not a folder');
    await clickTestId(driver, 'patient-export');
    const told = await acceptMessageBox(driver, 30_000);
    expect(told.startsWith(`The patient history was not saved in ${downloads}: `)).toBe(true);
    expect(told.endsWith('. Please export again.')).toBe(true);
    await driver.wait(async () => !(await driver.executeScript<boolean>(`return document.querySelector('[data-testid="patient-export"]').disabled`)), 10_000);
    rmSync(downloads);
    mkdirSync(downloads);
    await clickTestId(driver, 'patient-export');
    await driver.wait(async () => existsSync(path.join(downloads, 'history-Arta-Hoxha.pdf')), 30_000, 'the history was not saved');
    expect(await noMessageBox(driver, 1_000)).toBe(true);
  });
});
