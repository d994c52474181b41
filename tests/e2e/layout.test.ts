// The main window at a laptop's sizes, 1024 × 640 and 1280 × 800, each on a virtual display of
// that size, in Albanian and English: the patient list's table fits (at 1280) or keeps the name
// and the action in view (at 1024), every page opens at its top after another page was scrolled,
// nothing with a test id ends past the window's right edge and no button's label is cut.
import type { WebDriver } from 'selenium-webdriver';
import { afterEach, describe, expect, it } from 'vitest';
import { ONBOARDED, clickTestId, hasTestId, reload, runSql, start, storeSettings, waitForTestId } from './shell/page';
import { resizeMainWindow } from './shell/window-size';
import type { LaunchedApp } from './support/launch-app';
import { addCheckupChild } from './support/pediatric-checkup';
import { startVirtualDisplay, type VirtualDisplay } from './support/virtual-display';

let app: LaunchedApp | undefined;
let screen: VirtualDisplay | undefined;
afterEach(async () => {
  await app?.stop();
  app = undefined;
  await screen?.stop();
  screen = undefined;
});

const LONG_NAME = ['Alexandros Konstantinos', 'Papadopoulos-Vasilopoulou'];
const PATIENTS: Array<[string, string, string]> = [
  [LONG_NAME[0], LONG_NAME[1], 'Thessaloniki e Madhe Qendrore'],
  ['Arben', 'Krasniqi', 'Prishtinë'],
  ['Blerta', 'Gashi', 'Prizren'],
  ['Driton', 'Berisha', 'Pejë'],
  ['Elira', 'Shala', 'Gjakovë'],
  ['Gentiana', 'Morina', 'Mitrovicë'],
  // Enough rows that the patient table scrolls down at 1024 × 640.
  ['Luan', 'Hoxhaj', 'Durrës'],
  ['Teuta', 'Bajrami', 'Ferizaj'],
  ['Besnik', 'Dervishi', 'Gjilan'],
  ['Mimoza', 'Rexhepi', 'Vushtrri'],
  ['Valon', 'Kelmendi', 'Podujevë'],
];

/** The child Ana Hoxha (id 1) with her checkups, the adults above, and a service on each of the
 *  current month's first 28 days, so that the month's report is taller than the window. */
async function addPractice(driver: WebDriver): Promise<void> {
  await addCheckupChild(driver);
  for (const [i, [first, last, city]] of PATIENTS.entries()) {
    await runSql(
      driver,
      `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
       VALUES ($1, $2, $3, $4, '1980-04-12', 'female', '+383 44 123 456', $5)`,
      [i + 2, first, last, `10000000${i + 2}`, city],
    );
  }
  const month = await driver.executeScript<string>(
    `const d = new Date(); return d.getFullYear() + '-' + String(d.getMonth() + 1).padStart(2, '0');`,
  );
  for (let day = 1; day <= 28; day += 1) {
    const stamp = `${month}-${String(day).padStart(2, '0')} 09:00:00`;
    const id = 100 + day;
    await runSql(driver, `INSERT INTO sessions (id, patient_id, status, started_at, ended_at) VALUES ($1, 2, 'active', $2, $2)`, [id, stamp]);
    await runSql(driver, `INSERT INTO session_services (session_id, name, price, kind, status, created_at) VALUES ($1, 'Konsultë', 20, 'simple', 'final', $2)`, [id, stamp]);
  }
  // A service with a long name, for the legend of the income by service.
  await runSql(driver, `INSERT INTO session_services (session_id, name, price, kind, status, created_at) VALUES (101, $1, 15, 'simple', 'final', $2)`, [
    'Analiza e gjakut (hemogram i plotë)',
    `${month}-01 09:00:00`,
  ]);
}

/** The page area's scroll offset: the shell's main region, which scrolls on its own. */
const pageScroll = (driver: WebDriver) => driver.executeScript<number>(`return document.querySelector('main').scrollTop`);

/** Scrolls the page area to its end and answers how far that is. */
const scrollPageToEnd = (driver: WebDriver) =>
  driver.executeScript<number>(`
    const area = document.querySelector('main');
    area.scrollTop = area.scrollHeight;
    return area.scrollTop;`);

/** Waits until the test id is there and none of the loading marks is. */
async function waitForScreen(driver: WebDriver, id: string, loading: string[] = []): Promise<void> {
  await waitForTestId(driver, id);
  await driver.wait(
    async () => {
      for (const mark of loading) if (await hasTestId(driver, mark)) return false;
      return true;
    },
    15_000,
    `${id} is still loading`,
  );
}

/** Elements with a test id whose right edge lies past the window's; an element inside a part
 *  that scrolls sideways counts by that part, which the user scrolls to reach it. */
const pastTheRightEdge = (driver: WebDriver) =>
  driver.executeScript<string[]>(`
    const area = document.querySelector('main');
    const judged = (element) => {
      for (let up = element.parentElement; up && up !== area && up !== document.body; up = up.parentElement) {
        if (['auto', 'scroll'].includes(getComputedStyle(up).overflowX)) return up;
      }
      return element;
    };
    return [...document.querySelectorAll('[data-testid]')]
      .filter((element) => element.getClientRects().length > 0)
      .filter((element) => judged(element).getBoundingClientRect().right > window.innerWidth + 0.5)
      .map((element) => element.dataset.testid);`);

/** Buttons with a test id whose label does not fit in them, besides those cut on purpose with
 *  an ellipsis and their whole text as hover title. */
const cutButtons = (driver: WebDriver) =>
  driver.executeScript<string[]>(`
    return [...document.querySelectorAll('button[data-testid]')]
      .filter((button) => button.getClientRects().length > 0)
      .filter((button) => {
        const label = button.querySelector('.mantine-Button-label') ?? button;
        const ellipsis = getComputedStyle(label).textOverflow === 'ellipsis' && button.title !== '';
        return !ellipsis && label.scrollWidth > label.clientWidth + 0.5;
      })
      .map((button) => button.dataset.testid);`);

/** The elements of these test ids, where shown, whose text takes more than one line. */
const wrapped = (driver: WebDriver, ids: string[]) =>
  driver.executeScript<string[]>(`
    return arguments[0].filter((id) => {
      const element = document.querySelector('[data-testid="' + id + '"]');
      if (!element || element.getClientRects().length === 0) return false;
      return element.getBoundingClientRect().height > parseFloat(getComputedStyle(element).lineHeight) * 1.5;
    });`, ids);

async function expectNothingCut(driver: WebDriver, where: string): Promise<void> {
  expect(await pastTheRightEdge(driver), `${where}: past the right edge`).toEqual([]);
  expect(await cutButtons(driver), `${where}: buttons with a cut label`).toEqual([]);
}

/** Where the patient table's card shows the name and the view button of each row, at both ends
 *  of its sideways scroll. */
const tableInView = (driver: WebDriver) =>
  driver.executeScript<{ scrolls: boolean; scrollsDown: boolean; hidden: string[]; clear: number; edges: string[] }>(`
    const table = document.querySelector('[data-testid="patient-table"]');
    const card = table.parentElement;
    const hidden = [];
    for (const end of ['start', 'end']) {
      card.scrollLeft = end === 'start' ? 0 : card.scrollWidth;
      const box = card.getBoundingClientRect();
      for (const row of table.querySelectorAll('[data-testid="patient-row"]')) {
        for (const id of ['patient-name', 'patient-view']) {
          const part = row.querySelector('[data-testid="' + id + '"]').getBoundingClientRect();
          if (part.left < box.left - 0.5 || part.right > box.right + 0.5) hidden.push(end + ' ' + row.dataset.patientId + ' ' + id);
        }
      }
    }
    card.scrollLeft = 0;
    // Scrolled to its end, the last row ends clear of the sideways scrollbar drawn over the card's
    // bottom; the pinned name and action cells draw an edge towards the columns between them.
    card.scrollTop = card.scrollHeight;
    const rows = table.querySelectorAll('[data-testid="patient-row"]');
    const lastRow = rows[rows.length - 1].getBoundingClientRect();
    const box = card.getBoundingClientRect();
    const clear = box.top + card.clientTop + card.clientHeight - lastRow.bottom;
    card.scrollTop = 0;
    const cells = rows[0].children;
    const edges = [getComputedStyle(cells[0]).borderRightWidth, getComputedStyle(cells[cells.length - 1]).borderLeftWidth];
    return { scrolls: card.scrollWidth > card.clientWidth, scrollsDown: card.scrollHeight > card.clientHeight, hidden, clear, edges };`);

async function checkPatientList(driver: WebDriver, width: number): Promise<void> {
  const { scrolls, scrollsDown, hidden, clear, edges } = await tableInView(driver);
  if (width >= 1280) expect(scrolls, 'the patient table scrolls sideways').toBe(false);
  expect(hidden, 'names and view buttons out of the table card').toEqual([]);
  if (width < 1280) expect(scrollsDown, 'the patient table scrolls down').toBe(true);
  expect(clear, 'room under the last row for the scrollbar').toBeGreaterThanOrEqual(12);
  expect(edges, 'the pinned columns\u2019 edges').toEqual(['1px', '1px']);
  // The long name is cut in its cell, not given room at the others' cost, and shows whole on hover.
  const longName = await driver.executeScript<{ cut: boolean; title: string }>(`
    const name = [...document.querySelectorAll('[data-testid="patient-name"]')].find((e) => e.title.startsWith(arguments[0]));
    return { cut: name.scrollWidth > name.clientWidth, title: name.title };`, LONG_NAME[0]);
  expect(longName).toEqual({ cut: true, title: LONG_NAME.join(' ') });

  // The long-named patient's record keeps its last-visit text on one line.
  await driver.executeScript(`[...document.querySelectorAll('[data-testid="patient-name"]')].find((e) => e.title.startsWith(arguments[0])).click()`, LONG_NAME[0]);
  await waitForScreen(driver, 'patient-last-visit', ['patient-detail-loading']);
  expect(await wrapped(driver, ['patient-last-visit']), 'the last visit of the long-named patient').toEqual([]);
  await clickTestId(driver, 'nav-sidebar-patients');
  await waitForScreen(driver, 'patient-table', ['patient-list-loading']);
}

/** Opens a page by its side-navigation item from a scrolled page and checks it opens at its top. */
async function openFromScrolled(driver: WebDriver, scrolled: () => Promise<void>, item: string, screenId: string, loading: string[] = []) {
  await scrolled();
  expect(await scrollPageToEnd(driver), `the page before ${item} cannot scroll`).toBeGreaterThan(0);
  await clickTestId(driver, `nav-sidebar-${item}`);
  await waitForScreen(driver, screenId, loading);
  expect(await pageScroll(driver), `${item} opened scrolled`).toBe(0);
}

async function checkPages(driver: WebDriver, width: number): Promise<void> {
  const register = async () => {
    await clickTestId(driver, 'nav-sidebar-patients');
    await clickTestId(driver, 'patient-add');
    await waitForScreen(driver, 'patient-form');
  };
  const monthlyReport = async () => {
    await clickTestId(driver, 'nav-sidebar-reports');
    await clickTestId(driver, 'reports-granularity-month');
    await waitForTestId(driver, 'reports-day-row');
  };

  // The month's legend shows every service's name whole.
  await monthlyReport();
  const cutNames = await driver.executeScript<string[]>(`
    return [...document.querySelectorAll('[data-testid="donut-legend-label"]')]
      .filter((label) => label.scrollWidth > label.clientWidth + 0.5)
      .map((label) => label.textContent);`);
  expect(cutNames, 'service names cut in the legend').toEqual([]);

  // Reports scrolled down, then About; and every other page from the registration scrolled down.
  await openFromScrolled(driver, monthlyReport, 'about', 'about-screen');
  await expectNothingCut(driver, 'about');
  for (const [item, screenId, loading] of [
    ['home', 'home-screen', []],
    ['schedule', 'schedule-calendar', []],
    ['past-visits', 'past-visits-list', ['past-visits-loading']],
    ['reports', 'reports-screen', []],
    ['patients', 'patient-table', ['patient-list-loading']],
  ] as const) {
    await openFromScrolled(driver, register, item, screenId, [...loading]);
    await expectNothingCut(driver, item);
  }
  await checkPatientList(driver, width);

  // The registration from a scrolled page: the month's report.
  await monthlyReport();
  expect(await scrollPageToEnd(driver)).toBeGreaterThan(0);
  await clickTestId(driver, 'nav-sidebar-patients');
  await waitForScreen(driver, 'patient-table');
  await clickTestId(driver, 'patient-add');
  await waitForScreen(driver, 'patient-form');
  expect(await pageScroll(driver), 'the registration opened scrolled').toBe(0);
  await expectNothingCut(driver, 'register');

  // The record scrolled down to its past visits, then a visit, its service form scrolled down,
  // back to the visit, and from there the record again.
  await clickTestId(driver, 'nav-sidebar-patients');
  await waitForScreen(driver, 'patient-table');
  await driver.executeScript(`[...document.querySelectorAll('[data-testid="patient-name"]')].find((e) => e.title === 'Ana Hoxha').click()`);
  await waitForScreen(driver, 'pediatric-timeline-view', ['patient-detail-loading', 'pediatric-timeline-loading']);
  expect(await pageScroll(driver)).toBe(0);
  await expectNothingCut(driver, 'patient-detail');
  expect(await hasTestId(driver, 'patient-last-visit'), 'the child has a last visit').toBe(true);
  expect(await wrapped(driver, ['patient-last-visit']), 'the record\u2019s texts on two lines').toEqual([]);
  // The timeline's present-age label ends above the room of the sideways scrollbar drawn over the
  // strip's container.
  const todayClear = await driver.executeScript<number>(`
    const scroller = document.querySelector('[data-testid="timeline-scroller"]');
    const label = document.querySelector('[data-testid="timeline-today-label"]').getBoundingClientRect();
    return scroller.getBoundingClientRect().top + scroller.clientTop + scroller.clientHeight - label.bottom;`);
  expect(todayClear, 'room under the timeline\u2019s present-age label').toBeGreaterThanOrEqual(10);
  expect(await scrollPageToEnd(driver)).toBeGreaterThan(0);
  await clickTestId(driver, 'past-visit-row');
  await waitForScreen(driver, 'visit-header', ['session-detail-loading']);
  expect(await pageScroll(driver), 'the visit opened scrolled').toBe(0);
  await expectNothingCut(driver, 'session-detail');
  await clickTestId(driver, 'visit-item-open');
  await waitForScreen(driver, 'pediatric-visit-form', ['service-form-loading']);
  await waitForTestId(driver, 'vaccines-given');
  expect(await pageScroll(driver), 'the service form opened scrolled').toBe(0);
  await expectNothingCut(driver, 'session-service-form');
  expect(await scrollPageToEnd(driver)).toBeGreaterThan(0);
  await clickTestId(driver, 'service-form-back');
  await waitForScreen(driver, 'visit-header', ['session-detail-loading']);
  expect(await pageScroll(driver), 'the visit opened scrolled on the way back').toBe(0);
  await clickTestId(driver, 'visit-patient');
  await waitForScreen(driver, 'pediatric-timeline-view', ['patient-detail-loading', 'pediatric-timeline-loading']);
  expect(await pageScroll(driver), 'the record opened scrolled').toBe(0);
}

describe('the main window at laptop sizes', () => {
  for (const [width, height] of [
    [1280, 800],
    [1024, 640],
  ]) {
    it(`fits ${width} × ${height} in both languages`, async () => {
      screen = await startVirtualDisplay(`${width}x${height}`);
      app = await start({ settings: { ...ONBOARDED, module_pediatrics: 'true' }, language: 'sq', tz: 'Europe/Tirane', display: screen.display });
      const { driver } = app;
      await addPractice(driver);
      await resizeMainWindow(driver, app.process.pid!, screen.display, width, height);
      for (const language of ['sq', 'en']) {
        await storeSettings(driver, { language });
        await reload(driver);
        await waitForTestId(driver, 'home-screen');
        await checkPages(driver, width);
      }
    });
  }
});
