// The patient list and registration in the real program, in English and in a time zone east of
// UTC: the webview's own form check, the message boxes, the stored rows, paging, search, and
// copying a cell to the system clipboard with a real click.
import { execFileSync, spawn } from 'node:child_process';
import path from 'node:path';
import { until, type WebDriver } from 'selenium-webdriver';
import { afterEach, describe, expect, it } from 'vitest';
import { clickInMainWindow } from './shell/accelerator';
import { ONBOARDED, clickTestId, hasTestId, runSql, start, textOf, waitForTestId, sleep, byTestId } from './shell/page';
import { display, type LaunchedApp } from './support/launch-app';

let app: LaunchedApp | undefined;
afterEach(async () => {
  await app?.stop();
  app = undefined;
});

async function openPatients(): Promise<WebDriver> {
  app = await start({ settings: ONBOARDED, language: 'en', tz: 'Europe/Tirane' });
  const { driver } = app;
  await clickTestId(driver, 'nav-sidebar-patients');
  await waitForTestId(driver, 'patient-list');
  return driver;
}

async function type(driver: WebDriver, id: string, text: string): Promise<void> {
  await byTestId(driver, id).sendKeys(text);
}

/** Clicks through the server, as a pointer would (not a gesture of the user's for the clipboard). */
async function click(driver: WebDriver, id: string): Promise<void> {
  await waitForTestId(driver, id);
  await byTestId(driver, id).click();
}

const focused = (driver: WebDriver) => driver.executeScript<string | null>('return document.activeElement?.dataset.testid ?? null');
const fieldsInError = (driver: WebDriver) =>
  driver.executeScript<string[]>(
    `return [...document.querySelectorAll('[data-field]')]
       .filter((field) => field.querySelector('.mantine-InputWrapper-error'))
       .map((field) => field.dataset.field)`,
  );
const rowNames = (driver: WebDriver) =>
  driver.executeScript<string[]>(`return [...document.querySelectorAll('[data-testid="patient-name"]')].map((e) => e.innerText)`);
const count = async (driver: WebDriver, query: string, values: unknown[] = []) =>
  Number(((await runSql(driver, query, values)) as Array<{ n: number }>)[0].n);

async function alertText(driver: WebDriver): Promise<string> {
  await driver.wait(until.alertIsPresent(), 10_000, 'no message box');
  return driver.switchTo().alert().getText();
}

async function fillPatient(driver: WebDriver, personalNumber: string | null): Promise<void> {
  await type(driver, 'patient-first-name', 'John');
  await type(driver, 'patient-last-name', 'Smith');
  if (personalNumber !== null) await type(driver, 'patient-personal-number', personalNumber);
  await type(driver, 'patient-city', 'Tirana');
}

async function fillBirthAndGender(driver: WebDriver): Promise<void> {
  await type(driver, 'dob-day', '7');
  await type(driver, 'dob-month', '3');
  await type(driver, 'dob-year', '1990');
  await click(driver, 'gender-male');
}

describe('registration', () => {
  it('goes on showing the list while another program holds the file, and stores the patient once it lets go', async () => {
    const driver = await openPatients();
    await runSql(
      driver,
      `INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id)
       VALUES ('Arta', 'Hoxha', 'P-1', '1990-05-06', 'female', '044', 'Tirana', 'patient-1')`,
    );
    // Another program takes the file's write lock and keeps it.
    const holder = spawn('sqlite3', [path.join(app!.dataDir, 'patients.db')], { stdio: ['pipe', 'pipe', 'inherit'] });
    let printed = '';
    holder.stdout.on('data', (chunk: Buffer) => (printed += chunk.toString()));
    holder.stdin.write("BEGIN IMMEDIATE;\nSELECT 'held';\n");
    try {
      await driver.wait(async () => printed.includes('held'), 10_000, 'the other program did not take the lock');
      await click(driver, 'patient-add-first');
      await fillPatient(driver, '1234567890');
      await fillBirthAndGender(driver);
      await click(driver, 'patient-register');
      await sleep(500);

      await clickTestId(driver, 'nav-sidebar-patients');
      await driver.wait(async () => (await hasTestId(driver, 'patient-table')) && (await rowNames(driver)).length > 0, 3_000, 'the list waits for the write');
      expect(await rowNames(driver)).toEqual(['Arta Hoxha']);
      await driver.wait(async () => (await hasTestId(driver, 'storage-notice')), 10_000, 'the held lock is not named');
      expect(await textOf(driver, 'storage-notice')).toBe('The data file cannot be written: another program is holding it. Close that program.');

      holder.stdin.write('COMMIT;\n');
      await driver.wait(async () => (await count(driver, "SELECT COUNT(*) AS n FROM patients WHERE personal_number = '1234567890'")) === 1, 30_000, 'the waiting registration was not stored');
    } finally {
      holder.stdin.end('.quit\n');
    }
  });

  it('registers John Smith with his named guardians, once, and refuses his number a second time', async () => {
    const driver = await openPatients();
    expect(await textOf(driver, 'patient-list-empty')).toContain('No patients registered');
    expect((await textOf(driver, 'patient-add-first'))?.trim()).toBe('Add');
    await click(driver, 'patient-add-first');
    await waitForTestId(driver, 'patient-form');

    await click(driver, 'patient-register');
    await sleep(300);
    expect(await focused(driver)).toBe('patient-first-name');
    expect(await fieldsInError(driver)).toEqual([]);

    await fillPatient(driver, '1234567890');
    await click(driver, 'patient-register');
    await driver.wait(async () => (await fieldsInError(driver)).length > 0, 5_000, 'no required marks');
    expect(await fieldsInError(driver)).toEqual(['dateOfBirth', 'gender']);
    expect(await textOf(driver, 'patient-form')).toContain('Required');

    await fillBirthAndGender(driver);
    for (let n = 0; n < 3; n += 1) await click(driver, 'guardian-add');
    await type(driver, 'guardian-0-name', 'Mira Smith');
    await type(driver, 'guardian-2-name', 'Ilir Smith');
    await click(driver, 'patient-register');
    expect(await alertText(driver)).toBe('Patient registered successfully!');
    expect(await hasTestId(driver, 'patient-registration')).toBe(true);
    await driver.switchTo().alert().accept();
    await waitForTestId(driver, 'patient-table');
    expect((await rowNames(driver))[0]).toBe('John Smith');

    expect(await count(driver, 'SELECT COUNT(*) AS n FROM patients')).toBe(1);
    expect(await runSql(driver, 'SELECT name, sort_order, is_primary FROM patient_guardians ORDER BY sort_order')).toEqual([
      { name: 'Mira Smith', sort_order: 0, is_primary: 1 },
      { name: 'Ilir Smith', sort_order: 1, is_primary: 0 },
    ]);
    expect(await count(driver, `SELECT COUNT(*) AS n FROM activities WHERE event_type = 'patient.created'`)).toBe(1);

    await click(driver, 'patient-add');
    await waitForTestId(driver, 'patient-form');
    await fillPatient(driver, '1234567890');
    await fillBirthAndGender(driver);
    await click(driver, 'patient-register');
    expect(await alertText(driver)).toBe('A patient with this personal number already exists.');
    await driver.switchTo().alert().accept();
    expect(await hasTestId(driver, 'patient-form')).toBe(true);
    expect(await count(driver, 'SELECT COUNT(*) AS n FROM patients')).toBe(1);
  });

  it('gives a patient without an ID a placeholder number, and the next one when another took it meanwhile', async () => {
    const driver = await openPatients();
    await click(driver, 'patient-add-first');
    await click(driver, 'no-id-toggle');
    const placeholder = await driver.wait(async () => {
      const value = await byTestId(driver, 'patient-personal-number').getAttribute('value');
      return value !== '' ? value : null;
    }, 5_000);
    expect(placeholder).toMatch(/^NOID-[A-Z0-9]{6}-0001$/);

    await fillPatient(driver, null);
    await fillBirthAndGender(driver);
    await click(driver, 'patient-register');
    await sleep(300);
    expect(await focused(driver)).toBe('patient-phone');
    expect(await count(driver, 'SELECT COUNT(*) AS n FROM patients')).toBe(0);

    await runSql(
      driver,
      `INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, phone, city)
       VALUES ('Besa', 'Krasniqi', $1, '2001-02-03', 'female', '044111222', 'Durrës')`,
      [placeholder],
    );
    await type(driver, 'patient-phone', '+383 44 123-456');
    await click(driver, 'patient-register');
    expect(await alertText(driver)).toBe('Patient registered successfully!');
    await driver.switchTo().alert().accept();
    await waitForTestId(driver, 'patient-table');
    expect(await runSql(driver, `SELECT personal_number, phone FROM patients WHERE first_name = 'John'`)).toEqual([
      { personal_number: placeholder!.replace(/0001$/, '0002'), phone: '+38344123-456' },
    ]);
  });
});

describe('the patient list', () => {
  it('pages, finds a patient from page 2 on page 1, and copies a phone to the clipboard', async () => {
    const driver = await openPatients();
    await runSql(
      driver,
      `INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, phone, city, updated_at)
       VALUES ('John', 'Smith', 'JS-1', '1990-03-07', 'male', '+38344555666', 'Tirana', '2020-01-01 08:00:00')`,
    );
    for (let n = 1; n <= 20; n += 1) {
      await runSql(
        driver,
        `INSERT INTO patients (first_name, last_name, personal_number, date_of_birth, gender, phone, city, updated_at)
         VALUES ($1, 'Hoxha', $2, '2000-01-01', 'female', '', 'Durrës', $3)`,
        [`Arta${n}`, `AH-${n}`, `2024-01-01 08:${String(n).padStart(2, '0')}:00`],
      );
    }
    await click(driver, 'nav-sidebar-home');
    await click(driver, 'nav-sidebar-patients');
    await waitForTestId(driver, 'patient-table');
    expect(await textOf(driver, 'patient-page-label')).toBe('Page 1 of 2');
    expect(await rowNames(driver)).toHaveLength(20);
    await click(driver, 'patient-page-next');
    await driver.wait(async () => (await textOf(driver, 'patient-page-label')) === 'Page 2 of 2', 5_000);
    expect(await rowNames(driver)).toEqual(['John Smith']);

    await type(driver, 'patient-search', 'smith john');
    await driver.wait(async () => (await textOf(driver, 'patient-page-label')) === 'Page 1 of 1', 5_000, 'the search');
    expect(await rowNames(driver)).toEqual(['John Smith']);
    expect(await textOf(driver, 'patient-total')).toBe('1 patients total');
    const id = Number(await byTestId(driver, 'patient-row').getAttribute('data-patient-id'));

    // A click through the X server is the user's own, so the page may write the clipboard.
    const target = await driver.executeScript<{ x: number; y: number; height: number }>(
      `const cell = document.querySelector('[data-testid="copy-${id}-phone"]');
       cell.scrollIntoView({ block: 'center', inline: 'center' });
       const r = cell.getBoundingClientRect();
       return { x: r.left + r.width / 2, y: r.top + r.height / 2, height: window.innerHeight };`,
    );
    clickInMainWindow(app!.process.pid!, display(), target.x, target.y, target.height);
    await driver.wait(
      async () => (await byTestId(driver, `copy-${id}-phone`).getAttribute('data-copied')) === 'true',
      5_000,
      'no checkmark on the phone',
    );
    const clipboard = execFileSync('xclip', ['-o', '-selection', 'clipboard'], {
      env: { ...process.env, DISPLAY: display() },
      encoding: 'utf8',
    });
    expect(clipboard).toBe('+38344555666');

    await click(driver, `copy-${id}-city`);
    const marked = await driver.executeScript<string[]>(
      `return [...document.querySelectorAll('[data-copied="true"]')].map((cell) => cell.dataset.testid)`,
    );
    expect(marked).toEqual([`copy-${id}-city`]);
  });
});
