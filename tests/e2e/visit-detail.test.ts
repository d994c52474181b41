// The visit screen in the real program, in English and in a time zone east of UTC: a booking
// opened from the patient record, services added from the catalogue as drafts (the first checks
// the visit in), the round trip through the capture page, amounts, removing a draft and a final
// service, the invoice, the checkout refused while a draft remains, and the finish with
// its stored end, its activity and its usage event.
import { existsSync } from 'node:fs';
import path from 'node:path';
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { startCollector, type Collector } from './shell/loopback-servers';
import { ONBOARDED, attributeOf, clickTestId, hasTestId, navigationState, runSql, start, textOf as shownText, waitForTestId, sleep, selectRows as rows } from './shell/page';
import { loopbackProgramPath, type LaunchedApp } from './support/launch-app';
import { pickFromCatalogue } from './support/pick-from-catalogue';
import { readPrintPage } from './support/print-page';

const haveLoopbackBuild = existsSync(loopbackProgramPath);
if (!haveLoopbackBuild) console.warn(`visit detail e2e: no loopback build at ${loopbackProgramPath}; its test is skipped`);

let app: LaunchedApp | undefined;
let collector: Collector | undefined;
beforeAll(async () => {
  if (haveLoopbackBuild) collector = await startCollector();
});
afterAll(async () => {
  await collector?.stop();
});
afterEach(async () => {
  await app?.stop();
  app = undefined;
});

/** The element's text as shown, without the line break that ends a block. */
const textOf = async (driver: WebDriver, id: string) => (await shownText(driver, id))?.trim() ?? null;
const gone = (driver: WebDriver, id: string) =>
  driver.wait(async () => !(await hasTestId(driver, id)), 10_000, `${id} is still shown`);

/** The visit's services as shown: name, badges, price. */
const items = (driver: WebDriver) =>
  driver.executeScript<Array<{ name: string; badges: string[]; price: string | null }>>(`
    return [...document.querySelectorAll('[data-testid="visit-item"]')].map((card) => ({
      name: card.querySelector('[data-testid="service-item-name"]').textContent,
      badges: [...card.querySelectorAll('.mantine-Badge-root')].map((badge) => badge.textContent),
      price: card.querySelector('[data-testid="visit-item-price"]')?.textContent ?? null,
    }));`);

/** Clicks a button of the visit's service with the given name. */
async function clickOnItem(driver: WebDriver, name: string, button: string): Promise<void> {
  const clicked = await driver.executeScript<boolean>(
    `const card = [...document.querySelectorAll('[data-testid="visit-item"]')]
       .find((c) => c.querySelector('[data-testid="service-item-name"]').textContent === arguments[0]);
     const target = card?.querySelector('[data-testid="${button}"]');
     if (!target || target.disabled) return false;
     target.click();
     return true;`,
    name,
  );
  if (!clicked) throw new Error(`no ${button} on the service ${name}`);
}

/** A stored instant as the program's webview writes it in its default locale. */
const localeText = (driver: WebDriver, instant: string) =>
  driver.executeScript<string>('return new Date(arguments[0]).toLocaleString()', instant);

/** Opens the patient's record from the list and the visit from its upcoming row. */
async function openVisitFromRecord(driver: WebDriver): Promise<void> {
  await clickTestId(driver, 'nav-sidebar-patients');
  await waitForTestId(driver, 'patient-name');
  await clickTestId(driver, 'patient-name');
  await waitForTestId(driver, 'patient-detail');
  await clickTestId(driver, 'upcoming-visit-row');
  await waitForTestId(driver, 'session-detail');
}

/** Picks the catalogue entry with the given name, then comes back from its capture page. */
async function addService(driver: WebDriver, name: string): Promise<void> {
  await clickTestId(driver, 'visit-add-service');
  await pickFromCatalogue(driver, name);
  await backFromCapturePage(driver);
}

async function backFromCapturePage(driver: WebDriver): Promise<void> {
  await waitForTestId(driver, 'session-service-form');
  await clickTestId(driver, 'service-form-back');
  await waitForTestId(driver, 'session-detail');
}

/** Shows the visit again as each return from the capture page does, reading it anew. */
async function reopenThroughCapturePage(driver: WebDriver, name: string): Promise<void> {
  await clickOnItem(driver, name, 'visit-item-open');
  await backFromCapturePage(driver);
}

async function removeItem(driver: WebDriver, name: string): Promise<void> {
  await clickOnItem(driver, name, 'visit-item-remove');
  await waitForTestId(driver, 'remove-service-confirm');
  expect(await textOf(driver, 'remove-service-body')).toBe(`This will remove "${name}" from the visit.`);
  await clickTestId(driver, 'remove-service-confirm');
  await gone(driver, 'remove-service-dialog');
  await driver.wait(async () => !(await items(driver)).some((item) => item.name === name), 10_000, `${name} is still listed`);
}

describe.skipIf(!haveLoopbackBuild)('a visit from booking to finish', () => {
  it('checks the visit in with its first service, lists, removes, invoices and finishes', async () => {
    app = await start({ settings: ONBOARDED, language: 'en', tz: 'Europe/Tirane', program: loopbackProgramPath });
    const { driver } = app;
    await runSql(
      driver,
      `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
       VALUES (1, 'John', 'Smith', 'J100', '1990-05-06', 'male', '+355 69 001', 'Tirana')`,
    );
    await runSql(driver, `INSERT INTO services (name, price, duration_minutes) VALUES ('Bandage', 10.1, 10), ('Injection', 20.2, 10)`);
    await runSql(driver, `INSERT INTO sessions (patient_id, status, scheduled_at) VALUES (1, 'scheduled', date('now', 'localtime', '+1 day') || 'T10:00')`);
    const [{ id: visitId }] = await rows<{ id: number }>(driver, 'SELECT id FROM sessions');

    await openVisitFromRecord(driver);
    expect(await textOf(driver, 'visit-patient')).toBe('John Smith');
    expect(await textOf(driver, 'visit-status')).toBe('Scheduled');
    expect(await textOf(driver, 'visit-empty')).toBe('No services added yet.');
    expect(await textOf(driver, 'visit-total')).toBe('Total: €0');
    expect(await hasTestId(driver, 'visit-invoice')).toBe(false);

    // The seeded consultation, as the catalogue offers it.
    await clickTestId(driver, 'visit-add-service');
    await waitForTestId(driver, 'add-service-option');
    const offered = await driver.executeScript<Array<Record<string, string | null>>>(`
      return [...document.querySelectorAll('[data-testid="add-service-option"]')].map((o) => ({
        name: o.querySelector('[data-testid="add-service-name"]').textContent,
        icon: o.querySelector('[data-testid="service-icon-tile"]').dataset.icon,
        color: o.querySelector('[data-testid="service-icon-tile"]').dataset.color,
        tag: o.querySelector('[data-testid="add-service-tag"]')?.textContent ?? null,
        duration: o.querySelector('[data-testid="add-service-duration"]').textContent,
        price: o.querySelector('[data-testid="add-service-price"]').textContent,
      }));`);
    expect(offered.find((o) => o.name === 'Konsultë')).toEqual({
      name: 'Konsultë',
      icon: 'clipboardPulse',
      color: 'blue',
      tag: 'Consultation',
      duration: '15 min',
      price: '€0',
    });
    await clickTestId(driver, 'add-service-close');
    await gone(driver, 'add-service-dialog');

    // Picking it opens the capture page; back on the visit it is checked in, with a draft.
    await addService(driver, 'Konsultë');
    expect(await textOf(driver, 'visit-status')).toBe('In clinic');
    const [stored] = await rows<{ status: string; started_at: string | null }>(driver, 'SELECT status, started_at FROM sessions WHERE id = $1', [visitId]);
    expect(stored.status).toBe('active');
    expect(stored.started_at).not.toBeNull();
    expect(await textOf(driver, 'visit-times')).toContain(`Started ${await localeText(driver, stored.started_at!)}`);
    expect(await items(driver)).toEqual([{ name: 'Konsultë', badges: ['Draft', 'Consultation'], price: null }]);
    expect(await rows(driver, 'SELECT kind, status, icon, color FROM session_services WHERE session_id = $1', [visitId])).toEqual([
      { kind: 'consultation', status: 'draft', icon: 'clipboardPulse', color: 'blue' },
    ]);

    // Two priced services; their total is written to the cent.
    await addService(driver, 'Bandage');
    await addService(driver, 'Injection');
    expect(await textOf(driver, 'visit-total')).toBe('Total: €30.3');
    expect((await items(driver)).map((item) => [item.name, item.price])).toEqual([
      ['Konsultë', null],
      ['Bandage', '€10.1'],
      ['Injection', '€20.2'],
    ]);

    // The invoice lists every service, drafts included, under the visit's id and today's date.
    const before = await driver.getAllWindowHandles();
    await clickTestId(driver, 'visit-invoice');
    await driver.wait(async () => (await driver.getAllWindowHandles()).length > before.length, 20_000, 'no invoice window');
    await driver.wait(async () => (await attributeOf(driver, 'visit-invoice', 'disabled')) === null, 10_000);
    const today = await driver.executeScript<string>(
      `const d = new Date();
       return String(d.getFullYear()) + String(d.getMonth() + 1).padStart(2, '0') + String(d.getDate()).padStart(2, '0');`,
    );
    const invoiceFile = path.join(app.env.XDG_RUNTIME_DIR!, 'sanvelora-tmp', `FAT-${today}-${visitId}.html`);
    await driver.wait(async () => existsSync(invoiceFile), 10_000, 'no invoice page in the temporary folder');
    const invoiceText = readPrintPage(invoiceFile).text;
    for (const line of ['John Smith', 'Personal No.: J100', 'Konsultë €0.00', 'Bandage €10.10', 'Injection €20.20', 'Total €30.30']) {
      expect(invoiceText).toContain(line);
    }
    const invoiceWindow = (await driver.getAllWindowHandles()).find((handle) => !before.includes(handle))!;
    await driver.switchTo().window(invoiceWindow);
    expect(await driver.getTitle()).toBe(`FAT-${today}-${visitId}`);
    await driver.executeScript('window.close()');
    await driver.switchTo().window('main');

    // A draft is removed outright; a final service is marked deleted.
    await removeItem(driver, 'Bandage');
    expect(await rows(driver, `SELECT id FROM session_services WHERE name = 'Bandage'`)).toEqual([]);
    await runSql(driver, `UPDATE session_services SET status = 'final' WHERE name = 'Injection'`);
    await reopenThroughCapturePage(driver, 'Injection');
    await removeItem(driver, 'Injection');
    const [injection] = await rows<{ deleted_at: string | null }>(driver, `SELECT deleted_at FROM session_services WHERE name = 'Injection'`);
    expect(injection.deleted_at).not.toBeNull();
    expect(await textOf(driver, 'visit-total')).toBe('Total: €0');

    // The checkout refuses while the consultation is a draft.
    await clickTestId(driver, 'visit-finish');
    await waitForTestId(driver, 'checkout-dialog');
    expect(await textOf(driver, 'checkout-blocked')).toBe('A service is still in progress. Finish or remove it before finishing the visit.');
    expect(await attributeOf(driver, 'checkout-finish', 'disabled')).not.toBeNull();
    await clickTestId(driver, 'checkout-cancel');
    await gone(driver, 'checkout-dialog');

    // Once it is final the visit finishes.
    await runSql(driver, `UPDATE session_services SET status = 'final' WHERE name = 'Konsultë'`);
    await reopenThroughCapturePage(driver, 'Konsultë');
    await clickTestId(driver, 'visit-finish');
    await waitForTestId(driver, 'checkout-dialog');
    expect(await hasTestId(driver, 'checkout-blocked')).toBe(false);
    await clickTestId(driver, 'checkout-finish');
    await gone(driver, 'checkout-dialog');
    expect(await textOf(driver, 'visit-status')).toBe('Finished');
    for (const id of ['visit-add-service', 'visit-finish', 'visit-item-remove']) expect(await hasTestId(driver, id)).toBe(false);
    expect((await navigationState(driver)).current).toEqual(['nav-sidebar-past-visits']);

    const [ended] = await rows<{ status: string; ended_at: string }>(driver, 'SELECT status, ended_at FROM sessions WHERE id = $1', [visitId]);
    expect(ended.status).toBe('active');
    expect(ended.ended_at).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z$/);
    expect(await rows(driver, `SELECT event_type FROM activities WHERE event_type = 'session.checked_out'`)).toEqual([
      { event_type: 'session.checked_out' },
    ]);
    expect(await textOf(driver, 'visit-times')).toContain(`Ended ${await localeText(driver, ended.ended_at)}`);

    // The usage event leaves with the next batch, once.
    const finished = () => collector!.events.filter((event) => event.name === 'session_finished_manually');
    await driver.wait(async () => finished().length > 0, 30_000, 'the collector never got session_finished_manually');
    await sleep(11_000);
    expect(finished()).toEqual([{ name: 'session_finished_manually', props: expect.any(Object) }]);
  });
});
