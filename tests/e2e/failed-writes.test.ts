// Writes that fail in the real program, in English: the main window's own database connection is
// switched to refuse every write (as a full disk or a read-only file would) while the visit is
// started, backdated, given a service, finalised and finished, and while the patient is saved.
// Each failure shows its message, leaves the screen where it was, and nothing is stored; with
// writes allowed again the same action goes through.
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, expect, it } from 'vitest';
import { ONBOARDED, clickTestId, hasTestId, refuseWrites, runSql, selectRows, start, textOf, waitForTestId } from './shell/page';
import { acceptMessageBox } from './shell/message-box';
import type { LaunchedApp } from './support/launch-app';
import { openRecord } from './support/open-record';
import { pickFromCatalogue } from './support/pick-from-catalogue';
import { setInput } from './support/set-input';

let app: LaunchedApp | undefined;
let driver: WebDriver;

const count = async (table: string) => (await selectRows<{ n: number }>(driver, `SELECT COUNT(*) AS n FROM ${table}`))[0].n;
const disabled = async (id: string) =>
  driver.executeScript<boolean>(`return document.querySelector('[data-testid="${id}"]').disabled`);

beforeAll(async () => {
  app = await start({ settings: ONBOARDED, language: 'en', tz: 'Europe/Tirane' });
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

it('tells of each refused write on the record and the capture form, and goes through once writes are allowed', async () => {
  await openRecord(driver, 'Arta Hoxha');
  const visitsBefore = await count('sessions');
  await refuseWrites(driver, true);

  // A walk-in: no visit is made, the card stays without one, Add Service can be pressed again.
  await clickTestId(driver, 'current-visit-add-service');
  expect(await acceptMessageBox(driver)).toBe('Failed to start the visit. Please try again.');
  await driver.wait(async () => !(await disabled('current-visit-add-service')), 10_000);
  expect(await hasTestId(driver, 'add-service-dialog')).toBe(false);
  expect(await hasTestId(driver, 'current-visit-none')).toBe(true);

  // A backdated visit: the dialog stays with its date.
  const yesterday = await driver.executeScript<string[]>(`
    const d = new Date(); d.setDate(d.getDate() - 1);
    return [String(d.getDate()), String(d.getMonth() + 1), String(d.getFullYear())];`);
  await clickTestId(driver, 'current-visit-backdate');
  await waitForTestId(driver, 'backdate-dialog');
  await setInput(driver, 'dob-day', yesterday[0]);
  await setInput(driver, 'dob-month', yesterday[1]);
  await setInput(driver, 'dob-year', yesterday[2]);
  await clickTestId(driver, 'backdate-confirm');
  expect(await acceptMessageBox(driver)).toBe('Failed to start the visit. Please try again.');
  await driver.wait(async () => !(await disabled('backdate-confirm')), 10_000);
  expect(await hasTestId(driver, 'backdate-dialog')).toBe(true);
  expect(await count('sessions')).toBe(visitsBefore);
  await clickTestId(driver, 'backdate-cancel');

  // Started with writes allowed; the pick is refused and the catalogue stays open for another.
  await refuseWrites(driver, false);
  await clickTestId(driver, 'current-visit-add-service');
  await waitForTestId(driver, 'add-service-option');
  await refuseWrites(driver, true);
  await pickFromCatalogue(driver, 'Konsultë');
  expect(await acceptMessageBox(driver)).toBe('Failed to add the service. Please try again.');
  expect(await hasTestId(driver, 'add-service-option')).toBe(true);
  expect(await count('session_services')).toBe(0);
  await refuseWrites(driver, false);
  await pickFromCatalogue(driver, 'Konsultë');
  await waitForTestId(driver, 'session-service-form');
  await driver.wait(async () => !(await hasTestId(driver, 'service-form-loading')), 10_000);

  // Finalize refused: the form stays with Finalize usable, the item a draft.
  await refuseWrites(driver, true);
  await clickTestId(driver, 'service-form-finalize');
  expect(await acceptMessageBox(driver)).toBe('Failed to save the service. Please try again.');
  await driver.wait(async () => !(await disabled('service-form-finalize')), 10_000);
  expect(await hasTestId(driver, 'session-service-form')).toBe(true);
  expect(await selectRows(driver, 'SELECT status FROM session_services')).toEqual([{ status: 'draft' }]);
  await refuseWrites(driver, false);
  await clickTestId(driver, 'service-form-finalize');
  await waitForTestId(driver, 'patient-detail');
  await driver.wait(async () => !(await hasTestId(driver, 'patient-detail-loading')), 10_000);
  expect(await selectRows(driver, 'SELECT status FROM session_services')).toEqual([{ status: 'final' }]);

  // Finishing refused: the checkout stays open with Finish usable, the visit not ended.
  await refuseWrites(driver, true);
  await clickTestId(driver, 'current-visit-finish');
  await waitForTestId(driver, 'checkout-finish');
  await clickTestId(driver, 'checkout-finish');
  expect(await acceptMessageBox(driver)).toBe('Failed to finish the visit. Please try again.');
  await driver.wait(async () => !(await disabled('checkout-finish')), 10_000);
  expect(await hasTestId(driver, 'checkout-dialog')).toBe(true);
  expect(await selectRows(driver, 'SELECT COUNT(*) AS n FROM sessions WHERE ended_at IS NOT NULL')).toEqual([{ n: 0 }]);
  await refuseWrites(driver, false);
  await clickTestId(driver, 'checkout-finish');
  await driver.wait(async () => (await textOf(driver, 'current-visit-none')) !== null, 10_000, 'the visit is still current');

  // The patient's details refused: the editor is kept with its entries.
  await refuseWrites(driver, true);
  await clickTestId(driver, 'patient-edit');
  await setInput(driver, 'edit-city', 'Durrës');
  await clickTestId(driver, 'patient-save');
  expect(await acceptMessageBox(driver)).toBe('Failed to save changes. Please try again.');
  expect(await hasTestId(driver, 'personal-info-editor')).toBe(true);
  expect(await selectRows(driver, 'SELECT city FROM patients WHERE id = 1')).toEqual([{ city: 'Tirana' }]);
  await refuseWrites(driver, false);
});
