// Two copies of the program started on one data folder, as a second click on the shortcut does:
// the second start opens a working window of its own, and both register patients at the same
// time through their screens. Every event then keeps its own number within the device, and every
// registration is stored once.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import type { WebDriver } from 'selenium-webdriver';
import { afterEach, expect, it } from 'vitest';
import { acceptMessageBox } from './shell/message-box';
import { ONBOARDED, byTestId, clickTestId, start, waitForTestId } from './shell/page';
import { launchApp, type LaunchedApp } from './support/launch-app';

const APP_FOLDER = 'com.tolmark.sanvelora';
/** Registrations per window: a few are enough for the two windows' appends to interleave. */
const PER_WINDOW = 6;

const sqlite = (file: string, query: string) => execFileSync('sqlite3', [file, query], { encoding: 'utf8' }).trim();

const apps: LaunchedApp[] = [];
let dataHome: string | undefined;
afterEach(async () => {
  await Promise.all(apps.splice(0).map((app) => app.stop()));
  if (dataHome) rmSync(dataHome, { recursive: true, force: true });
  dataHome = undefined;
});

async function type(driver: WebDriver, id: string, text: string): Promise<void> {
  await waitForTestId(driver, id);
  await byTestId(driver, id).sendKeys(text);
}

/** Registers one patient a time through the list's Add button and the registration form, each
 *  confirmed by the program's message box; answers the personal numbers registered. */
async function registerPatients(driver: WebDriver, copy: 'A' | 'B', count: number): Promise<string[]> {
  const numbers: string[] = [];
  for (let n = 1; n <= count; n += 1) {
    const personalNumber = `${copy === 'A' ? 1 : 2}${String(n).padStart(9, '0')}`;
    await clickTestId(driver, 'patient-add');
    await waitForTestId(driver, 'patient-form');
    await type(driver, 'patient-first-name', `Copy${copy}`);
    await type(driver, 'patient-last-name', `Patient${n}`);
    await type(driver, 'patient-personal-number', personalNumber);
    await type(driver, 'patient-city', 'Tirana');
    await type(driver, 'dob-day', '7');
    await type(driver, 'dob-month', '3');
    await type(driver, 'dob-year', '1990');
    await byTestId(driver, 'gender-male').click();
    await byTestId(driver, 'patient-register').click();
    expect(await acceptMessageBox(driver)).toBe('Patient registered successfully!');
    numbers.push(personalNumber);
    await waitForTestId(driver, 'patient-list');
  }
  return numbers;
}

it('gives every event its own number within the device when two copies register patients at once', async () => {
  dataHome = mkdtempSync(path.join(tmpdir(), 'sanvelora-data-'));
  const env = { XDG_DATA_HOME: dataHome };
  const first = await start({ settings: ONBOARDED, language: 'en', env });
  apps.push(first);
  // The set-up of the first start, the device id with it, is committed once its home screen shows.
  await waitForTestId(first.driver, 'home-screen', 60_000);

  // The second start, on its own WebDriver port, opens a window of its own on the same file.
  const second = await launchApp({ env });
  apps.push(second);
  await waitForTestId(second.driver, 'home-screen', 60_000);
  expect(first.running()).toBe(true);

  for (const { driver } of [first, second]) {
    await clickTestId(driver, 'nav-sidebar-patients');
    await waitForTestId(driver, 'patient-list');
  }
  const registered = (
    await Promise.all([registerPatients(first.driver, 'A', PER_WINDOW), registerPatients(second.driver, 'B', PER_WINDOW)])
  ).flat();

  await Promise.all(apps.splice(0).map((app) => app.stop()));
  const file = path.join(dataHome, APP_FOLDER, 'patients.db');
  // One installation: without one device id for both windows the numbers could not meet.
  expect(sqlite(file, 'SELECT COUNT(DISTINCT device_id) FROM activities')).toBe('1');
  const repeated = sqlite(
    file,
    `SELECT seq || ' (' || COUNT(*) || ' events)' FROM activities GROUP BY device_id, seq HAVING COUNT(*) > 1 ORDER BY seq`,
  );
  expect(repeated === '' ? [] : repeated.split('\n'), 'numbers taken by more than one event').toEqual([]);
  const created = sqlite(
    file,
    "SELECT substr(json_extract(payload, '$.firstName'), 5) FROM activities WHERE event_type = 'patient.created' ORDER BY rowid",
  ).split('\n');
  expect(created).toHaveLength(registered.length);
  // The two copies' appends came in turn, not one copy's after the other's.
  const turns = created.filter((copy, i) => i > 0 && copy !== created[i - 1]).length;
  expect(turns, `the registrations in the order stored: ${created.join('')}`).toBeGreaterThan(1);
  expect(sqlite(file, 'SELECT personal_number FROM patients ORDER BY personal_number').split('\n')).toEqual(registered.sort());
});
