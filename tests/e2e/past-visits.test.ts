// The past visits in the real program, in English and in a time zone east of UTC: paging over
// the finished visits, the search by name, a visit opened from the keyboard and Back to the list.
import { Key, type WebDriver } from 'selenium-webdriver';
import { afterEach, expect, it } from 'vitest';
import { ONBOARDED, byTestId, clickTestId, runSql, start, textOf, waitForTestId } from './shell/page';
import type { LaunchedApp } from './support/launch-app';

let app: LaunchedApp | undefined;
afterEach(async () => {
  await app?.stop();
  app = undefined;
});

async function addPatient(driver: WebDriver, id: number, first: string, last: string): Promise<void> {
  await runSql(
    driver,
    `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id)
     VALUES ($1, $2, $3, $4, '1990-05-06', 'female', '069 000', 'Tirana', $5)`,
    [id, first, last, `P-${id}`, `patient-${id}`],
  );
}

/** A visit of the patient, ended at the given instant (or never). */
async function addVisit(driver: WebDriver, id: number, patientId: number, status: string, endedAt: string | null): Promise<void> {
  await runSql(
    driver,
    `INSERT INTO sessions (id, patient_id, patient_sync_id, sync_id, status, phone, started_at, ended_at)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8)`,
    [id, patientId, `patient-${patientId}`, `visit-${id}`, status, `069 11${id}`, endedAt && '2026-03-01T08:00:00.000Z', endedAt],
  );
}

const listed = (driver: WebDriver) =>
  driver.executeScript<number[]>(`return [...document.querySelectorAll('[data-testid="past-visit-row"]')].map((row) => Number(row.dataset.sessionId))`);

async function searchFor(driver: WebDriver, text: string, total: string): Promise<void> {
  await driver.executeScript(
    `const input = document.querySelector('[data-testid="past-visits-search"]');
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, '');
     input.dispatchEvent(new Event('input', { bubbles: true }));`,
  );
  await byTestId(driver, 'past-visits-search').sendKeys(text);
  await totalIs(driver, total, `"${text}" does not give ${total}`);
}

async function totalIs(driver: WebDriver, total: string, message = `the total is not ${total}`): Promise<void> {
  await driver.wait(async () => (await textOf(driver, 'past-visits-total')) === total, 10_000, message);
}

it('pages through the finished visits, searches by name and opens one from the keyboard', async () => {
  app = await start({ settings: ONBOARDED, language: 'en', tz: 'Europe/Tirane' });
  const { driver } = app;
  await addPatient(driver, 1, 'John', 'Smith');
  await addPatient(driver, 2, 'Mira', 'Leka');
  // 21 finished visits, the newest last, ended as ISO instants and as database stamps; three more
  // that have no end time, whatever their status.
  for (let n = 1; n <= 21; n += 1) {
    const day = String(n).padStart(2, '0');
    await addVisit(driver, n, n % 3 === 0 ? 1 : 2, 'active', n % 2 ? `2026-03-${day}T09:00:00.000Z` : `2026-03-${day} 09:00:00`);
  }
  await addVisit(driver, 30, 1, 'scheduled', null);
  await addVisit(driver, 31, 1, 'active', null);
  await addVisit(driver, 32, 1, 'cancelled', '');

  await clickTestId(driver, 'nav-sidebar-past-visits');
  await waitForTestId(driver, 'past-visit-row');
  // The total comes with its count, once the rows are drawn.
  await totalIs(driver, '21 visit(s)');
  expect(await textOf(driver, 'past-visits-page')).toBe('Page 1 of 2');
  const firstPage = await listed(driver);
  expect(firstPage).toEqual(Array.from({ length: 20 }, (_, i) => 21 - i));
  // The newest, ended "2026-03-21T09:00:00.000Z", in the default locale's local time.
  expect([await textOf(driver, 'past-visit-name'), await textOf(driver, 'past-visit-phone'), await textOf(driver, 'past-visit-ended')]).toEqual([
    'John Smith',
    '069 1121',
    await driver.executeScript('return new Date(Date.UTC(2026, 2, 21, 9)).toLocaleString()'),
  ]);
  // The next, ended "2026-03-20 09:00:00" (a database stamp, UTC as well).
  expect(
    await driver.executeScript(`return document.querySelectorAll('[data-testid="past-visit-ended"]')[1].innerText`),
  ).toBe(await driver.executeScript('return new Date(Date.UTC(2026, 2, 20, 9)).toLocaleString()'));
  expect(await driver.executeScript('return new Date(Date.UTC(2026, 2, 20, 9)).getHours()')).toBe(10);
  await clickTestId(driver, 'past-visits-next');
  await driver.wait(async () => (await textOf(driver, 'past-visits-page')) === 'Page 2 of 2', 10_000, 'no second page');
  expect(await listed(driver)).toEqual([1]);

  await searchFor(driver, 'john smith', '7 visit(s)');
  expect(await textOf(driver, 'past-visits-page')).toBe('Page 1 of 1');
  expect(await listed(driver)).toEqual([21, 18, 15, 12, 9, 6, 3]);
  await searchFor(driver, 'smith john', '0 visit(s)');
  expect(await textOf(driver, 'past-visits-empty')).toBe('No visits match your search');
  await searchFor(driver, 'Nobody Known', '0 visit(s)');
  expect(await textOf(driver, 'past-visits-empty')).toBe('No visits match your search');

  await searchFor(driver, 'mira', '14 visit(s)');
  await byTestId(driver, 'past-visit-row').sendKeys(Key.ENTER);
  await waitForTestId(driver, 'session-detail');
  expect((await textOf(driver, 'visit-patient'))?.trim()).toBe('Mira Leka');
  await clickTestId(driver, 'visit-back');
  await waitForTestId(driver, 'past-visit-row');
  await totalIs(driver, '21 visit(s)');
}, 120_000);
