// The main window on a small laptop's screen (1024 × 640), in Albanian and English: Register
// pressed at the end of the registration with fields missing brings the first of them into view
// with the focus; the schedule's count chip can be read whole; a visit's service with a long
// summary keeps its price and buttons on its line, on the patient's record and on the visit's
// screen; and the add-service dialog with ten services keeps Close in view, its list scrolling.
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ONBOARDED, clickTestId, hasTestId, reload, runSql, start, storeSettings, waitForTestId } from './shell/page';
import { resizeMainWindow } from './shell/window-size';
import type { LaunchedApp } from './support/launch-app';
import { programDay } from './support/program-day';
import { setInput } from './support/set-input';
import { startVirtualDisplay, type VirtualDisplay } from './support/virtual-display';

const [WIDTH, HEIGHT] = [1024, 640];
const LONG_NOTES =
  'Plaga në gjurin e majtë u pastrua me solucion fiziologjik, u dezinfektua dhe u mbulua me fashë sterile; ' +
  'kontroll pas tri ditësh, ose më herët nëse shfaqen skuqje, ënjtje ose temperaturë.';
const SERVICES = [
  'Analiza e gjakut',
  'Ekografi abdominale',
  'Elektrokardiogram',
  'Injeksion',
  'Kontroll i përgjithshëm',
  'Matje e tensionit',
  'Pastrim i plagës',
  'Spirometri',
  'Vaksinim',
];

let screen: VirtualDisplay;
let app: LaunchedApp;
let driver: WebDriver;
let nextMonday = '';

/** A local date of the program's clock, days from today, as YYYY-MM-DD. */
const localDate = (days: number) => programDay(driver, days);

/** Ana Hoxha (id 1) in clinic now with a short and a long-noted service, and a finished visit of
 *  yesterday with the long-noted one; two bookings for next Monday at 10:00, whose date it
 *  answers; nine services besides the catalogue's first one. */
async function addPractice(): Promise<string> {
  for (const [id, first, last] of [
    [1, 'Ana', 'Hoxha'],
    [2, 'Besa', 'Krasniqi'],
    [3, 'Dritan', 'Gashi'],
  ] as const) {
    await runSql(
      driver,
      `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
       VALUES ($1, $2, $3, $4, '1985-03-14', 'female', '+383 44 123 456', 'Prishtinë')`,
      [id, first, last, `100000000${id}`],
    );
  }
  for (const [index, name] of SERVICES.entries()) {
    await runSql(driver, `INSERT INTO services (name, price, duration_minutes) VALUES ($1, $2, 20)`, [name, 10 + index]);
  }
  const yesterday = `${await localDate(-1)} 09:00:00`;
  await runSql(driver, `INSERT INTO sessions (id, patient_id, status, started_at) VALUES (10, 1, 'active', datetime('now', 'localtime'))`);
  await runSql(driver, `INSERT INTO sessions (id, patient_id, status, started_at, ended_at) VALUES (11, 1, 'active', $1, $1)`, [yesterday]);
  await runSql(
    driver,
    `INSERT INTO session_services (id, session_id, name, price, kind, status) VALUES
       (20, 10, 'Matje e tensionit', 10, 'simple', 'final'), (21, 10, 'Pastrim i plagës', 25, 'simple', 'final'),
       (22, 11, 'Pastrim i plagës', 25, 'simple', 'final')`,
  );
  await runSql(driver, `INSERT INTO general_service (session_service_id, notes) VALUES (21, $1), (22, $1)`, [LONG_NOTES]);
  const monday = await driver.executeScript<string>(`
    const d = new Date();
    d.setDate(d.getDate() + 7 - ((d.getDay() + 6) % 7));
    const pad = (n) => String(n).padStart(2, '0');
    return d.getFullYear() + '-' + pad(d.getMonth() + 1) + '-' + pad(d.getDate());`);
  for (const patient of [2, 3]) {
    await runSql(driver, `INSERT INTO sessions (patient_id, status, scheduled_at) VALUES ($1, 'scheduled', $2)`, [patient, `${monday}T10:00`]);
  }
  return monday;
}

beforeAll(async () => {
  screen = await startVirtualDisplay(`${WIDTH}x${HEIGHT}`);
  app = await start({ settings: ONBOARDED, language: 'sq', tz: 'Europe/Tirane', display: screen.display });
  driver = app.driver;
  nextMonday = await addPractice();
  await resizeMainWindow(driver, app.process.pid!, screen.display, WIDTH, HEIGHT);
}, 90_000);
afterAll(async () => {
  await app?.stop();
  await screen?.stop();
});

async function waitUntilGone(id: string): Promise<void> {
  await driver.wait(async () => !(await hasTestId(driver, id)), 15_000, `${id} is still shown`);
}

/** Where the element lies against the page area's visible part (the shell's main region,
 *  which scrolls on its own) and the window. */
const inView = (selector: string) =>
  driver.executeScript<boolean>(
    `const box = document.querySelector(arguments[0]).getBoundingClientRect();
     const area = document.querySelector('main').getBoundingClientRect();
     return box.top >= Math.max(area.top, 0) - 0.5 && box.bottom <= Math.min(area.bottom, window.innerHeight) + 0.5;`,
    selector,
  );

/** The services listed whose price and buttons do not stand on the label's line, beside it. */
const itemsOffTheirLine = () =>
  driver.executeScript<string[]>(`
    return [...document.querySelectorAll('[data-testid="visit-item"]')].flatMap((card) => {
      const label = card.querySelector('[data-testid="service-item-name"]').parentElement.parentElement.getBoundingClientRect();
      const open = card.querySelector('[data-testid="visit-item-open"]').getBoundingClientRect();
      const beside = open.top < label.bottom && open.left >= label.right - 0.5;
      return beside ? [] : [card.querySelector('[data-testid="service-item-name"]').textContent];
    });`);

async function openRecord(): Promise<void> {
  await clickTestId(driver, 'nav-sidebar-patients');
  await waitForTestId(driver, 'patient-name');
  await driver.executeScript(`[...document.querySelectorAll('[data-testid="patient-name"]')].find((e) => e.textContent.includes('Ana')).click()`);
  await waitForTestId(driver, 'visit-item');
  await waitUntilGone('patient-detail-loading');
}

describe.each(['sq', 'en'])(`the main window at ${WIDTH} × ${HEIGHT} in %s`, (language) => {
  beforeAll(async () => {
    await storeSettings(driver, { language });
    await reload(driver);
    await waitForTestId(driver, 'home-screen');
  });

  it('brings the first field in error into view with the focus when Register is pressed at the form’s end', async () => {
    await clickTestId(driver, 'nav-sidebar-patients');
    await clickTestId(driver, 'patient-add');
    await waitForTestId(driver, 'patient-form');
    // The text boxes pass the webview's own check; the date of birth and the gender are missing.
    for (const [id, text] of [
      ['patient-first-name', 'Drita'],
      ['patient-last-name', 'Berisha'],
      ['patient-personal-number', '1234567890'],
      ['patient-city', 'Pejë'],
    ]) {
      await setInput(driver, id, text);
    }
    await driver.executeScript(`const area = document.querySelector('main'); area.scrollTop = area.scrollHeight;`);
    expect(await inView('[data-field="dateOfBirth"]'), 'the date of birth before Register').toBe(false);
    await clickTestId(driver, 'patient-register');
    await driver.wait(
      async () => (await driver.executeScript<string | undefined>('return document.activeElement?.dataset.testid')) === 'dob-day',
      5_000,
      'the date of birth did not get the focus',
    );
    expect(await inView('[data-field="dateOfBirth"]'), 'the date of birth with its error').toBe(true);
  });

  it('shows the count chip of a slot with two bookings whole, or carries its whole text as its title', async () => {
    await clickTestId(driver, 'nav-sidebar-schedule');
    await waitForTestId(driver, 'schedule-calendar');
    await clickTestId(driver, 'calendar-view-week');
    await clickTestId(driver, 'calendar-next');
    const id = `chip-${nextMonday}-10:00`;
    await waitForTestId(driver, id);
    const chip = await driver.executeScript<{ text: string; cut: boolean; title: string }>(
      `const chip = document.querySelector('[data-testid="' + arguments[0] + '"]');
       return { text: chip.textContent, cut: chip.scrollWidth > chip.clientWidth, title: chip.title };`,
      id,
    );
    expect(chip.text).toBe(language === 'sq' ? '2 planifikuar' : '2 scheduled');
    if (chip.cut) expect(chip.title).toBe(chip.text);
  });

  it('keeps each service’s price and buttons on its line, on the record and on the visit’s screen', async () => {
    await openRecord();
    expect(await itemsOffTheirLine(), 'the current visit’s services').toEqual([]);
    await clickTestId(driver, 'past-visit-row');
    await waitForTestId(driver, 'visit-item');
    await waitUntilGone('session-detail-loading');
    expect(await itemsOffTheirLine(), 'the finished visit’s services').toEqual([]);
  });

  it('keeps the add-service dialog’s Close in view with ten services, its list scrolling inside it', async () => {
    await openRecord();
    await clickTestId(driver, 'current-visit-add-service');
    await driver.wait(
      async () => (await driver.executeScript<number>(`return document.querySelectorAll('[data-testid="add-service-option"]').length`)) >= SERVICES.length,
      15_000,
      'the catalogue is not listed',
    );
    // The dialog's place holds over two frames once its opening has ended.
    await driver.wait(
      () =>
        driver.executeAsyncScript<boolean>(`
          const done = arguments[arguments.length - 1];
          const top = () => document.querySelector('[data-testid="add-service-dialog"]').getBoundingClientRect().top;
          const first = top();
          requestAnimationFrame(() => requestAnimationFrame(() => done(top() === first)));`),
      10_000,
      'the dialog does not settle',
    );
    const seen = await driver.executeScript<{ closeInView: boolean; listScrolls: boolean }>(`
      const dialog = document.querySelector('[data-testid="add-service-dialog"]').closest('[role="dialog"]').getBoundingClientRect();
      const close = document.querySelector('[data-testid="add-service-close"]').getBoundingClientRect();
      const list = document.querySelector('[data-testid="add-service-list"]');
      return {
        closeInView: close.top >= dialog.top && close.bottom <= Math.min(dialog.bottom, window.innerHeight) + 0.5,
        listScrolls: list !== null && list.scrollHeight > list.clientHeight,
      };`);
    expect(seen).toEqual({ closeInView: true, listScrolls: true });
    await clickTestId(driver, 'add-service-close');
    await waitUntilGone('add-service-dialog');
  });
});
