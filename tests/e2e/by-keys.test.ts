// The schedule and the record by real keys alone, pressed through the X server as a person
// would: a visit booked into a free slot of the week view, and a past visit and a booking opened
// from the patient's record. The page is only read between the keys, never clicked.
import type { WebDriver } from 'selenium-webdriver';
import { afterEach, describe, expect, it } from 'vitest';
import { mainWindow, pressKeysInWindow } from './shell/accelerator';
import { ONBOARDED, runSql, selectRows, sleep, start, textOf, waitForTestId } from './shell/page';
import { display, type LaunchedApp } from './support/launch-app';

let app: LaunchedApp | undefined;
afterEach(async () => {
  await app?.stop();
  app = undefined;
});

const KEY_GAP_MS = 40;
/** More Tab stops than any of these pages has before the one sought. */
const MAX_TABS = 80;

interface Keys {
  driver: WebDriver;
  press: (...keys: string[]) => void;
}

async function startWithKeys(): Promise<Keys> {
  app = await start({ settings: ONBOARDED, language: 'en', tz: 'Europe/Tirane' });
  const window = mainWindow(app.process.pid!, display());
  return { driver: app.driver, press: (...keys) => pressKeysInWindow(display(), window, keys, KEY_GAP_MS) };
}

/** The test id and slot of the element with the focus, or the tag name of one without a test id. */
const focused = (driver: WebDriver) =>
  driver.executeScript<string>(`const e = document.activeElement; return e?.dataset.testid ?? e?.tagName ?? ''`);

/** Presses Tab until the focus is on an element matching `selector`; fails after MAX_TABS. */
async function tabTo({ driver, press }: Keys, selector: string): Promise<void> {
  for (let tabs = 0; tabs < MAX_TABS; tabs += 1) {
    if (await driver.executeScript<boolean>(`return document.activeElement?.matches(arguments[0]) ?? false`, selector)) return;
    press('Tab');
  }
  throw new Error(`${MAX_TABS} presses of Tab did not reach ${selector}; the focus is on ${await focused(driver)}`);
}

/** A local date `offset` days from this week's Monday, as the program's clock and zone see it. */
const dayOfThisWeek = (driver: WebDriver, offset: number) =>
  driver.executeScript<string>(
    `const d = new Date();
     const day = new Date(d.getFullYear(), d.getMonth(), d.getDate() - ((d.getDay() + 6) % 7) + arguments[0]);
     return day.getFullYear() + '-' + String(day.getMonth() + 1).padStart(2, '0') + '-' + String(day.getDate()).padStart(2, '0');`,
    offset,
  );

async function addPatient(driver: WebDriver, id: number, first: string, last: string): Promise<void> {
  await runSql(
    driver,
    `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id)
     VALUES ($1, $2, $3, $4, '1990-05-06', 'female', '+355 69 001', 'Tirana', $5)`,
    [id, first, last, `P-${id}`, `patient-${id}`],
  );
}

describe('the schedule by keys', () => {
  it('books a visit into a free slot of the week view', async () => {
    const keys = await startWithKeys();
    const { driver, press } = keys;
    await addPatient(driver, 1, 'John', 'Smith');
    await waitForTestId(driver, 'nav-sidebar-schedule');

    await tabTo(keys, '[data-testid="nav-sidebar-schedule"]');
    press('Return');
    await waitForTestId(driver, 'schedule-calendar');
    // Next week, where no slot has begun: the grid's one Tab stop is its first slot, Monday 07:00.
    await tabTo(keys, '[data-testid="calendar-next"]');
    press('Return');
    const monday = await dayOfThisWeek(driver, 7);
    await waitForTestId(driver, `day-${monday}`);
    await tabTo(keys, '[role="gridcell"]');
    expect(await focused(driver)).toBe(`slot-${monday}-07:00`);

    // Two days on and 18 quarters down: Wednesday 11:30.
    const wednesday = await dayOfThisWeek(driver, 9);
    press('Right', 'Right', ...Array<string>(18).fill('Down'));
    await driver.wait(async () => (await focused(driver)) === `slot-${wednesday}-11:30`, 5_000, 'the keys did not reach Wednesday 11:30');
    expect(await driver.executeScript('return document.activeElement.getAttribute("aria-label")')).toMatch(/^Wednesday,? \d+ \w+, 11:30$/);
    press('Return');
    await waitForTestId(driver, 'schedule-visit-form');
    expect(await textOf(driver, 'schedule-visit-title')).toBe(`New visit — ${wednesday} 11:30`);

    // The search has the focus; the arrow and Enter link the one hit.
    press('j', 'o', 'h', 'n');
    await waitForTestId(driver, 'schedule-visit-results');
    press('Down', 'Return');
    await waitForTestId(driver, 'schedule-visit-linked');
    await tabTo(keys, '[data-testid="schedule-visit-submit"]');
    press('Return');
    await driver.wait(async () => (await selectRows(driver, 'SELECT id FROM sessions')).length === 1, 10_000, 'no visit booked');
    expect(await selectRows(driver, 'SELECT patient_id, status, scheduled_at FROM sessions')).toEqual([
      { patient_id: 1, status: 'scheduled', scheduled_at: `${wednesday}T11:30` },
    ]);
    await waitForTestId(driver, `chip-${wednesday}-11:30`);
  });
});

describe('the record by keys', () => {
  // Each case: the row, the element of the row that the keys open it on, and the visit's service.
  it.each([
    ['a past visit', 'past-visit-row', '[data-testid="past-visit-row"]', 'Ear check'],
    ['a booking', 'upcoming-visit-row', '[data-testid="upcoming-visit-open"]', 'Booked checkup'],
  ])('opens %s', async (_name, row, opener, service) => {
    const keys = await startWithKeys();
    const { driver, press } = keys;
    await addPatient(driver, 1, 'Ana', 'Hoxha');
    const nextWeek = await dayOfThisWeek(driver, 8);
    await runSql(
      driver,
      `INSERT INTO sessions (id, patient_id, patient_sync_id, status, scheduled_at, started_at, ended_at, sync_id) VALUES
         (1, 1, 'patient-1', 'active', NULL, '2026-03-04T09:00:00.000Z', '2026-03-04T09:30:00.000Z', 'visit-1'),
         (2, 1, 'patient-1', 'scheduled', $1, NULL, NULL, 'visit-2')`,
      [`${nextWeek}T10:00`],
    );
    await runSql(
      driver,
      `INSERT INTO session_services (session_id, name, price, kind, status) VALUES (1, 'Ear check', 10, 'simple', 'final'), (2, 'Booked checkup', 10, 'simple', 'draft')`,
    );
    await waitForTestId(driver, 'nav-sidebar-patients');
    await tabTo(keys, '[data-testid="nav-sidebar-patients"]');
    press('Return');
    await waitForTestId(driver, 'patient-name');
    await tabTo(keys, '[data-testid="patient-name"]');
    press('Return');
    await waitForTestId(driver, row);
    // The record loads its cards after its name; let them settle before walking its Tab stops.
    await sleep(500);

    await tabTo(keys, opener);
    press('Return');
    await waitForTestId(driver, 'session-detail');
    await waitForTestId(driver, 'visit-item');
    expect(await textOf(driver, 'visit-item')).toContain(service);
  });
});
