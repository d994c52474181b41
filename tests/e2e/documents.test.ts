// The documents in the real program, in English and in a time zone east of UTC: the invoice of a
// visit that ended on an earlier day, shown in a new window, written into the private temporary
// folder and handed to the default program for HTML files (a recorder placed in the test home);
// and the patient history downloaded as a PDF and read back with pdftotext, the main window told
// where the host saved it and no message shown, its emoji drawn by the bundled emoji font and read
// back as typed, in the language it names; and a long history rendered in slices whose pages the
// page joins.
import { execFileSync } from 'node:child_process';
import { existsSync, readFileSync, statSync } from 'node:fs';
import path from 'node:path';
import { pathToFileURL } from 'node:url';
import { until } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { formatHistoryDate } from '../../ui/documents/formatHistoryDate';
import { pdfDataUrl, printPage } from '../../ui/documents/printPage';
import { pythonReaders } from '../../ui/documents/testing/pythonReaders';
import { ONBOARDED, clickTestId, runSql, start, textOf, waitForTestId } from './shell/page';
import { decodePng } from './support/png';
import { showsDrawnPage } from './support/png-compare';
import { OPENED_RECORD, recordingHtmlOpener, type LaunchedApp } from './support/launch-app';
import { readPrintPage } from './support/print-page';

/** A note as some systems paste it: emoji in a run and in sequences, "Ë" decomposed. */
const PASTED = '😀😀😀 👩🏽‍⚕️ ❤️❤️ E\u0308shte\u0308';

// The program runs in this zone, so its documents show a stamp as this zone's day.
const PROGRAM_TZ = 'Europe/Tirane';

/** `formatHistoryDate` as the program computes it, in the program's zone, not the test's. */
function formatInProgramZone(stamp: string): string {
  const own = process.env.TZ;
  process.env.TZ = PROGRAM_TZ;
  try {
    return formatHistoryDate(stamp);
  } finally {
    if (own === undefined) delete process.env.TZ;
    else process.env.TZ = own;
  }
}

let app: LaunchedApp;
beforeAll(async () => {
  app = await start({ settings: { ...ONBOARDED, clinic_name: 'Klinika Drita' }, language: 'en', tz: PROGRAM_TZ, files: recordingHtmlOpener });
  const { driver } = app;
  await runSql(
    driver,
    `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
     VALUES (1, 'John', 'Smith', 'J100', '1990-05-06', 'male', '+355 69 001', 'Tirana')`,
  );
  // Visit 17 ended at noon three days ago, with a consultation and two simple services.
  await runSql(
    driver,
    `INSERT INTO sessions (id, patient_id, status, scheduled_at, started_at, ended_at)
     VALUES (17, 1, 'active', strftime('%Y-%m-%dT10:00', 'now', '-3 days'),
             strftime('%Y-%m-%dT11:30:00.000Z', 'now', '-3 days'), strftime('%Y-%m-%dT12:00:00.000Z', 'now', '-3 days'))`,
  );
  await runSql(
    driver,
    `INSERT INTO session_services (id, session_id, name, price, kind, status) VALUES
       (1, 17, 'Konsultë', 25, 'consultation', 'final'), (2, 17, 'Bandage', 10.1, 'simple', 'final'), (3, 17, 'Advice', NULL, 'simple', 'final')`,
  );
  await runSql(
    driver,
    `INSERT INTO general_consultation_service (session_service_id, session_id, subjective, prescriptions)
     VALUES (1, 17, 'Fever ≥ 38 °C ${PASTED}', '[{"drug":"Paracetamol","dose":"250 mg","frequency":"3x","duration":"5 days"}]')`,
  );
});
afterAll(async () => {
  await app?.stop();
});

async function openRecord(): Promise<void> {
  const { driver } = app;
  await clickTestId(driver, 'nav-sidebar-patients');
  await waitForTestId(driver, 'patient-name');
  await clickTestId(driver, 'patient-name');
  await waitForTestId(driver, 'patient-detail');
}

describe('the invoice of a visit', () => {
  it('opens in a window of its number, and from the private temporary folder in the default program', async () => {
    const { driver } = app;
    await openRecord();
    await waitForTestId(driver, 'past-visit-row');
    await clickTestId(driver, 'past-visit-row');
    await waitForTestId(driver, 'session-detail');
    const day = await driver.executeScript<string>(
      `const d = new Date(arguments[0]);
       return String(d.getFullYear()) + String(d.getMonth() + 1).padStart(2, '0') + String(d.getDate()).padStart(2, '0');`,
      (await runSql(driver, `SELECT ended_at AS e FROM sessions WHERE id = 17`).then((r) => (r as Array<{ e: string }>)[0].e)),
    );
    const number = `FAT-${day}-17`;

    const before = await driver.getAllWindowHandles();
    await clickTestId(driver, 'visit-invoice');
    await driver.wait(async () => (await driver.getAllWindowHandles()).length > before.length, 20_000, 'no new window');
    const popup = (await driver.getAllWindowHandles()).find((handle) => !before.includes(handle))!;
    expect(popup).toMatch(/^popup-\d+$/);

    const opened = path.join(app.home, OPENED_RECORD);
    await driver.wait(async () => existsSync(opened), 20_000, 'the default program was not started');
    const file = path.join(app.env.XDG_RUNTIME_DIR!, 'sanvelora-tmp', `${number}.html`);
    // GIO hands a local file to the program as its path, whether it was given the address or not.
    const recorded = readFileSync(opened, 'utf8');
    expect([`${file}\n`, `${pathToFileURL(file).href}\n`]).toContain(recorded);
    expect(statSync(file).mode & 0o777).toBe(0o600);
    const { page, base64, text } = readPrintPage(file);
    expect(page).toBe(printPage(number, pdfDataUrl(base64)));
    for (const line of [number, 'Konsultë €25.00', 'Bandage €10.10', 'Advice €0.00', 'Total €35.10', 'Personal No.: J100']) expect(text).toContain(line);

    await driver.switchTo().window(popup);
    try {
      expect(await driver.getTitle()).toBe(number);
      expect(await driver.executeScript('return document.querySelector("embed").src')).toBe(pdfDataUrl(base64));
      // The viewer draws the white page with dark text on it.
      await driver.wait(
        async () => showsDrawnPage(decodePng(Buffer.from(await driver.takeScreenshot(), 'base64')), 2),
        20_000,
        'the pop-up shows no page',
      );
    } finally {
      await driver.switchTo().window('main');
    }
  });
});

describe('the patient history', () => {
  it('downloads as a PDF of the record', async () => {
    const { driver } = app;
    await openRecord();
    await clickTestId(driver, 'patient-export');
    const file = path.join(app.home, 'Downloads', 'history-John-Smith.pdf');
    await driver.wait(async () => existsSync(file), 20_000, 'no history-John-Smith.pdf');
    expect(statSync(file).mode & 0o777, "the user's alone from the moment it is there").toBe(0o600);
    await driver.wait(async () => (await textOf(driver, 'patient-export'))?.trim() === 'Export PDF', 10_000, 'still exporting');
    let text = '';
    await driver.wait(
      async () => {
        try {
          text = execFileSync('pdftotext', ['-layout', file, '-']).toString().replace(/[ \t]+/g, ' ');
          return true;
        } catch {
          return false;
        }
      },
      10_000,
      'no readable PDF',
    );
    for (const line of ['Klinika Drita', 'CLINICAL HISTORY (1 ENCOUNTER)', 'Fever ≥ 38 °C', 'Paracetamol — 250 mg — 3x · 5 days', 'Date of Birth 06 May 1990']) {
      expect(text).toContain(line);
    }
    // Read as typed, composed; poppler puts no space beside an emoji.
    expect(text.replace(/\s/g, '')).toContain(PASTED.normalize('NFC').replace(/\s/g, ''));
    const fonts = execFileSync('pdffonts', [file]).toString();
    expect(fonts).toMatch(/\+DejaVuSans\s+CID TrueType/);
    expect(fonts).toMatch(/\+NotoEmoji-Regular\s+CID TrueType\s+Identity-H\s+yes\s+yes\s+yes/);
    expect(pythonReaders(file).language).toBe('en');
  });

  it('tells the page that started it where the host saved it, and shows no message', async () => {
    const { driver } = app;
    await driver.executeScript(
      `window.__downloadsEnded = [];
       window.__host.addListener('download-ended', (payload) => window.__downloadsEnded.push(payload));`,
    );
    await clickTestId(driver, 'patient-export');
    await driver.wait(async () => (await driver.executeScript<unknown[]>('return window.__downloadsEnded')).length > 0, 20_000, 'no end of the download told');
    expect(await driver.executeScript('return window.__downloadsEnded')).toEqual([
      { suggestedName: 'history-John-Smith.pdf', saved: true, file: 'history-John-Smith (1).pdf', folder: path.join(app.home, 'Downloads'), reason: null, error: null },
    ]);
    expect(existsSync(path.join(app.home, 'Downloads', 'history-John-Smith (1).pdf'))).toBe(true);
    await expect(driver.wait(until.alertIsPresent(), 1000)).rejects.toThrow();
  });

  it('of 61 consultations downloads whole from the slices it is rendered in: every encounter once, in order', async () => {
    const { driver } = app;
    // Sixty more consultations, one a day from 2023-01-01, of notes from one sentence to eight.
    await runSql(
      driver,
      `WITH RECURSIVE n(i) AS (SELECT 0 UNION ALL SELECT i + 1 FROM n WHERE i < 59)
       INSERT INTO sessions (id, patient_id, status, started_at, ended_at)
       SELECT 100 + i, 1, 'active', date('2023-01-01', '+' || i || ' days') || 'T09:00:00.000Z', date('2023-01-01', '+' || i || ' days') || 'T09:30:00.000Z' FROM n`,
    );
    await runSql(
      driver,
      `INSERT INTO session_services (id, session_id, name, price, kind, status, created_at)
       SELECT id, id, 'Konsultë', 25, 'consultation', 'final', substr(started_at, 1, 10) || ' 09:00:00' FROM sessions WHERE id >= 100`,
    );
    await runSql(
      driver,
      `INSERT INTO general_consultation_service (session_service_id, session_id, subjective, assessment, plan)
       SELECT id, id, substr(replace(hex(zeroblob(8)), '0', 'Cough and fever for three days, worse at night. '), 1, 49 * (1 + id % 8)), 'Viral infection', 'Rest and fluids'
         FROM session_services WHERE id >= 100`,
    );
    const stamps = (await runSql(driver, `SELECT created_at AS c FROM session_services WHERE kind = 'consultation' ORDER BY julianday(created_at) DESC, id DESC`)) as Array<{ c: string }>;
    await clickTestId(driver, 'nav-sidebar-home');
    await openRecord();
    await clickTestId(driver, 'patient-export');
    const file = path.join(app.home, 'Downloads', 'history-John-Smith (2).pdf');
    await driver.wait(async () => existsSync(file), 60_000, 'no history-John-Smith (2).pdf');
    await driver.wait(async () => (await textOf(driver, 'patient-export'))?.trim() === 'Export PDF', 60_000, 'still exporting');
    const text = execFileSync('pdftotext', ['-layout', file, '-']).toString();
    const dates = text.split('\n').filter((line) => /^\s*\d\d [A-Z][a-z]+ \d{4}\s*$/.test(line)).map((line) => line.trim());
    expect(dates).toEqual(stamps.map((stamp) => formatInProgramZone(stamp.c)));
    expect(text.replace(/[ \t]+/g, ' ')).toContain('CLINICAL HISTORY (61 ENCOUNTERS)');
    // Joined from several slices: each brings its own copy of the fonts it draws with.
    expect(execFileSync('pdffonts', [file]).toString().match(/^Helvetica-Bold\s/gm)?.length).toBeGreaterThanOrEqual(3);
  });
});
