// The visit in progress and the child's cards on the patient record, in the real program, in
// English and in a time zone east of UTC: a walk-in started from Add Service, left unstarted and
// reused, checked in by its first service, invoiced, refused and then finished through the
// checkout; a visit backdated to yesterday beside a booking next week; a booking next week checked
// in by Add Service; and the pediatric cards over the module and the date of birth. The loopback
// build's collector receives the finish's usage event.
import { existsSync } from 'node:fs';
import path from 'node:path';
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { startCollector, type Collector } from './shell/loopback-servers';
import { ONBOARDED, attributeOf, clickTestId, hasTestId, reload, runSql, selectRows, sleep, start, storeSettings, textOf as shownText, waitForTestId } from './shell/page';
import { loopbackProgramPath, type LaunchedApp } from './support/launch-app';
import { openRecord } from './support/open-record';
import { pickFromCatalogue } from './support/pick-from-catalogue';
import { readPrintPage } from './support/print-page';
import { setInput } from './support/set-input';

const haveLoopbackBuild = existsSync(loopbackProgramPath);
if (!haveLoopbackBuild) console.warn(`current visit e2e: no loopback build at ${loopbackProgramPath}; its tests are skipped`);

let app: LaunchedApp | undefined;
let driver: WebDriver;
let collector: Collector | undefined;

const rows = <T>(query: string, values: unknown[] = []) => selectRows<T>(driver, query, values);
const textOf = async (id: string) => (await shownText(driver, id))?.trim() ?? null;
const texts = (id: string) =>
  driver.executeScript<string[]>(`return [...document.querySelectorAll('[data-testid="${id}"]')].map((e) => e.innerText.trim())`);
const gone = (id: string) => driver.wait(async () => !(await hasTestId(driver, id)), 10_000, `${id} is still shown`);
const disabled = async (id: string) => (await attributeOf(driver, id, 'disabled')) !== null;

/** A local calendar date that many days from today, and the UTC instant of its local midnight,
 *  as the program's clock and zone see them. */
function localDay(offsetDays: number): Promise<{ date: string; midnight: string; shown: string }> {
  return driver.executeScript(`
    const d = new Date();
    d.setHours(0, 0, 0, 0);
    d.setDate(d.getDate() + ${offsetDays});
    const pad = (n) => String(n).padStart(2, '0');
    const months = ['Jan', 'Feb', 'Mar', 'Apr', 'May', 'Jun', 'Jul', 'Aug', 'Sep', 'Oct', 'Nov', 'Dec'];
    return {
      date: d.getFullYear() + '-' + pad(d.getMonth() + 1) + '-' + pad(d.getDate()),
      midnight: d.toISOString(),
      shown: months[d.getMonth()] + ' ' + d.getDate() + ', ' + d.getFullYear(),
    };`);
}

async function typeDate(date: string): Promise<void> {
  const [year, month, day] = date.split('-');
  await setInput(driver, 'dob-day', day ?? '');
  await setInput(driver, 'dob-month', month ?? '');
  await setInput(driver, 'dob-year', year ?? '');
}

async function addPatient(id: number, first: string, last: string, dateOfBirth: string): Promise<void> {
  await runSql(
    driver,
    `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id)
     VALUES ($1, $2, $3, $4, $5, 'female', '044 000', 'Tirana', $6)`,
    [id, first, last, `P-${id}`, dateOfBirth, `patient-${id}`],
  );
}

async function addBooking(patientId: number, scheduledAt: string): Promise<void> {
  await runSql(
    driver,
    `INSERT INTO sessions (patient_id, patient_sync_id, status, scheduled_at, sync_id) VALUES ($1, $2, 'scheduled', $3, $4)`,
    [patientId, `patient-${patientId}`, scheduledAt, `booking-${patientId}`],
  );
}

const visitsOf = (patientId: number) =>
  rows<{ id: number; status: string; scheduled_at: string | null; started_at: string | null; ended_at: string | null }>(
    'SELECT id, status, scheduled_at, started_at, ended_at FROM sessions WHERE patient_id = $1 ORDER BY id',
    [patientId],
  );

/** The visit's services as the card shows them: name and badges. */
const items = () =>
  driver.executeScript<Array<{ name: string; badges: string[] }>>(`
    return [...document.querySelectorAll('[data-testid="visit-item"]')].map((card) => ({
      name: card.querySelector('[data-testid="service-item-name"]').textContent,
      badges: [...card.querySelectorAll('.mantine-Badge-root')].map((badge) => badge.textContent),
    }));`);

/** Picks the catalogue entry with the given name in the open add-service dialog. */
async function pick(name: string): Promise<void> {
  await pickFromCatalogue(driver, name);
  await waitForTestId(driver, 'session-service-form');
}

async function backToRecord(button = 'service-form-back'): Promise<void> {
  await clickTestId(driver, button);
  await waitForTestId(driver, 'patient-detail');
  await driver.wait(async () => !(await hasTestId(driver, 'patient-detail-loading')), 10_000, 'the record is still loading');
}

beforeAll(async () => {
  if (!haveLoopbackBuild) return;
  collector = await startCollector();
  app = await start({ settings: ONBOARDED, language: 'en', tz: 'Europe/Tirane', program: loopbackProgramPath });
  driver = app.driver;
  await addPatient(1, 'John', 'Walkin', '1990-05-06');
  await addPatient(2, 'Ana', 'Backdate', '1985-01-02');
  await addBooking(2, `${(await localDay(7)).date}T10:00`);
  await addPatient(3, 'Beni', 'Booked', '1979-09-09');
  await addBooking(3, `${(await localDay(7)).date}T11:00`);
  await addPatient(4, 'Dea', 'Child', '2024-01-02');
  await addPatient(5, 'Eli', 'Nobirth', '');
}, 120_000);

afterAll(async () => {
  await app?.stop();
  await collector?.stop();
});

describe.skipIf(!haveLoopbackBuild)('the current-visit card', () => {
  it('starts a walk-in from Add Service, checks it in with its first service, invoices and finishes it', async () => {
    await openRecord(driver, 'John Walkin');
    expect(await textOf('current-visit-none')).toBe('Add a service to start a session.');
    expect(await hasTestId(driver, 'current-visit-backdate')).toBe(true);
    expect(await textOf('current-visit-add-service')).toBe('Add Service');

    // Add Service makes an unbooked visit; closed without a pick, it stays shown without services.
    await clickTestId(driver, 'current-visit-add-service');
    await waitForTestId(driver, 'add-service-option');
    const [made] = await visitsOf(1);
    expect(made).toMatchObject({ status: 'scheduled', scheduled_at: null, started_at: null });
    await clickTestId(driver, 'add-service-close');
    await gone('add-service-dialog');
    expect(await textOf('current-visit-empty')).toBe('No services added yet.');

    // Back on the record it is listed as scheduled, and the next Add Service takes it again.
    await openRecord(driver, 'John Walkin');
    expect(await texts('past-visit-status')).toEqual(['Scheduled']);
    expect(await textOf('current-visit-none')).toBe('Add a service to start a session.');
    await clickTestId(driver, 'current-visit-add-service');
    await pick('Konsultë');
    await backToRecord();
    expect(await textOf('current-visit-badge')).toBe('In clinic');
    expect(await textOf('current-visit-total')).toBe('Total: €0');
    expect(await items()).toEqual([{ name: 'Konsultë', badges: ['Draft', 'Consultation'] }]);
    const [started] = await visitsOf(1);
    expect(started.id).toBe(made.id);
    expect(started.status).toBe('active');
    expect(started.started_at).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z$/);

    // The invoice lists every service, the draft included, under the visit's id and today's date.
    const before = await driver.getAllWindowHandles();
    await clickTestId(driver, 'current-visit-invoice');
    await driver.wait(async () => (await driver.getAllWindowHandles()).length > before.length, 20_000, 'no invoice window');
    await driver.wait(async () => !(await disabled('current-visit-invoice')), 10_000);
    const today = await driver.executeScript<string>(
      `const d = new Date();
       return String(d.getFullYear()) + String(d.getMonth() + 1).padStart(2, '0') + String(d.getDate()).padStart(2, '0');`,
    );
    const invoiceFile = path.join(app!.env.XDG_RUNTIME_DIR!, 'sanvelora-tmp', `FAT-${today}-${made.id}.html`);
    await driver.wait(async () => existsSync(invoiceFile), 10_000, 'no invoice page in the temporary folder');
    const { text } = readPrintPage(invoiceFile);
    for (const line of ['John Walkin', 'Personal No.: P-1', 'Konsultë €0.00', 'Total €0.00']) expect(text).toContain(line);
    const invoiceWindow = (await driver.getAllWindowHandles()).find((handle) => !before.includes(handle))!;
    await driver.switchTo().window(invoiceWindow);
    expect(await driver.getTitle()).toBe(`FAT-${today}-${made.id}`);
    await driver.executeScript('window.close()');
    await driver.switchTo().window('main');

    // The checkout refuses while the consultation is a draft.
    await clickTestId(driver, 'current-visit-finish');
    await waitForTestId(driver, 'checkout-blocked');
    expect(await disabled('checkout-finish')).toBe(true);
    await clickTestId(driver, 'checkout-cancel');
    await gone('checkout-dialog');

    // Finalized in the capture form, the visit finishes.
    await driver.executeScript(`document.querySelector('[data-testid="visit-item-open"]').click()`);
    await waitForTestId(driver, 'session-service-form');
    await driver.wait(async () => !(await hasTestId(driver, 'service-form-loading')), 10_000);
    await backToRecord('service-form-finalize');
    // The card's items can follow the record's first wave.
    await driver.wait(async () => (await items()).length > 0, 10_000, 'the card lists no service');
    expect(await items()).toEqual([{ name: 'Konsultë', badges: ['Consultation'] }]);
    await clickTestId(driver, 'current-visit-finish');
    await waitForTestId(driver, 'checkout-dialog');
    expect(await hasTestId(driver, 'checkout-blocked')).toBe(false);
    await clickTestId(driver, 'checkout-finish');
    await gone('checkout-dialog');
    await driver.wait(async () => (await textOf('current-visit-none')) === 'Add a service to start a session.', 10_000, 'still a current visit');
    const [ended] = await visitsOf(1);
    expect(ended.ended_at).toMatch(/^\d{4}-\d\d-\d\dT\d\d:\d\d:\d\d(\.\d+)?Z$/);
    expect(await texts('past-visit-status')).toEqual(['Finished']);
    await driver.wait(
      async () => collector!.events.some((event) => event.name === 'session_finished_manually'),
      30_000,
      'the collector never got session_finished_manually',
    );
  });

  it('backdates a visit to yesterday beside a booking next week, which stays upcoming', async () => {
    const tomorrow = await localDay(1);
    const yesterday = await localDay(-1);
    await openRecord(driver, 'Ana Backdate');
    expect(await texts('upcoming-visit-row')).toHaveLength(1);
    await clickTestId(driver, 'current-visit-backdate');
    await waitForTestId(driver, 'backdate-dialog');
    await typeDate(tomorrow.date);
    expect(await disabled('backdate-confirm')).toBe(true);
    await typeDate(`${yesterday.date.slice(0, 8)}`);
    expect(await disabled('backdate-confirm')).toBe(true);
    await typeDate(yesterday.date);
    expect(await disabled('backdate-confirm')).toBe(false);
    await clickTestId(driver, 'backdate-confirm');
    await waitForTestId(driver, 'add-service-option');
    await clickTestId(driver, 'add-service-close');
    await gone('add-service-dialog');

    const visits = await visitsOf(2);
    expect(visits).toHaveLength(2);
    expect(visits[0]).toMatchObject({ status: 'scheduled', started_at: null });
    expect(visits[1]).toMatchObject({ status: 'active', scheduled_at: null, started_at: yesterday.midnight, ended_at: null });
    // Local midnight in Tirana is late in the evening before, in UTC.
    expect(yesterday.midnight).toMatch(/T2[23]:00:00\.000Z$/);
    expect(await textOf('current-visit-badge')).toBe('In clinic');

    await openRecord(driver, 'Ana Backdate');
    expect(await texts('upcoming-visit-row')).toHaveLength(1);
    expect(await texts('past-visit-date')).toEqual([yesterday.shown]);
    expect(await textOf('patient-last-visit')).toBe(`Last visit ${yesterday.shown}`);
  });

  it("checks a booking next week in with Add Service and a pick, when it is the patient's only open visit", async () => {
    await openRecord(driver, 'Beni Booked');
    expect(await texts('upcoming-visit-row')).toHaveLength(1);
    await clickTestId(driver, 'current-visit-add-service');
    await pick('Konsultë');
    await backToRecord();
    const visits = await visitsOf(3);
    expect(visits).toHaveLength(1);
    expect(visits[0].status).toBe('active');
    expect(visits[0].started_at).not.toBeNull();
    expect(await texts('upcoming-visit-row')).toEqual([]);
    expect(await textOf('current-visit-badge')).toBe('In clinic');
  });

  it('sent the finish\u2019s usage event once', async () => {
    // Events leave in batches; a second copy would have followed the first by now.
    await sleep(11_000);
    expect(collector!.events.filter((event) => event.name === 'session_finished_manually')).toEqual([
      { name: 'session_finished_manually', props: expect.any(Object) },
    ]);
  });
});

describe.skipIf(!haveLoopbackBuild)('the pediatric cards', () => {
  const cards = async () => {
    const shown: string[] = [];
    for (const id of ['pediatric-timeline', 'pediatric-growth-chart', 'pediatric-follow-up']) if (await hasTestId(driver, id)) shown.push(id);
    return shown;
  };

  it('show for a child only with the module on, never without a date of birth', async () => {
    await openRecord(driver, 'Dea Child');
    expect(await cards()).toEqual([]);
    await storeSettings(driver, { module_pediatrics: 'true' });
    await reload(driver);
    await openRecord(driver, 'Dea Child');
    expect(await cards()).toEqual(['pediatric-timeline', 'pediatric-growth-chart', 'pediatric-follow-up']);
    expect(await textOf('growth-chart-open')).toBe('View Growth Charts');
    await openRecord(driver, 'Eli Nobirth');
    expect(await cards()).toEqual([]);
  });
});
