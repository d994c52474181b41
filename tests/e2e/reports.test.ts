// The reports screen in the real program, in Europe/Tirane, on two weeks of services stored as
// the UTC stamps the data store writes: the figures of a month, a week and several days worked
// out by hand, the moves between periods, the period labels in both languages, the donut's hover
// and the layout at the main window's width.
import type { WebDriver } from 'selenium-webdriver';
import { afterEach, expect, it } from 'vitest';
import { FIXTURE_SERVICES, FIXTURE_VISITS } from '../../ui/reports/testing/reportFixture';
import { ONBOARDED, clickTestId, reload, runSql, start, storeSettings, textOf, waitForTestId } from './shell/page';
import type { LaunchedApp } from './support/launch-app';

let app: LaunchedApp | undefined;
afterEach(async () => {
  await app?.stop();
  app = undefined;
});

/** The fixture stored as the data store stores it: local times turned into UTC stamps by the page. */
async function seed(driver: WebDriver): Promise<void> {
  const stamps = await driver.executeScript<string[]>(
    `return arguments[0].map((text) => {
       const [y, mo, d, h, mi] = text.split(/[-T:]/).map(Number);
       return new Date(y, mo - 1, d, h, mi).toISOString().slice(0, 19).replace('T', ' ');
     })`,
    FIXTURE_SERVICES.map((s) => s.local),
  );
  // In Tirane half past midnight on 5 March is still the 4th in UTC.
  expect(stamps[FIXTURE_SERVICES.findIndex((s) => s.local === '2026-03-05T00:30')]).toBe('2026-03-04 23:30:00');
  await runSql(
    driver,
    `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id)
     VALUES (1, 'Ana', 'Hoxha', 'P-1', '1990-05-06', 'female', '069 000', 'Tirana', 'patient-1')`,
  );
  for (const visit of FIXTURE_VISITS) {
    await runSql(
      driver,
      `INSERT INTO sessions (id, patient_id, patient_sync_id, sync_id, status, started_at)
       VALUES ($1, 1, 'patient-1', $2, $3, '2026-03-01T08:00:00.000Z')`,
      [visit.id, `visit-${visit.id}`, visit.status],
    );
  }
  for (const [i, s] of FIXTURE_SERVICES.entries()) {
    await runSql(
      driver,
      `INSERT INTO session_services (id, session_id, session_sync_id, service_id, name, price, kind, status, created_at, sync_id)
       VALUES ($1, $2, $3, $4, $5, $6, 'simple', $7, $8, $9)`,
      [s.id, s.sessionId, `visit-${s.sessionId}`, s.serviceId, s.name, s.price, s.status, stamps[i], `service-${s.id}`],
    );
  }
}

const tiles = (driver: WebDriver) =>
  driver.executeScript<string[]>(
    `return ['patients', 'services', 'income'].map((k) => document.querySelector('[data-testid="reports-stat-' + k + '-value"]').textContent)`,
  );

const loading = (driver: WebDriver) =>
  driver.executeScript<boolean>(`return document.querySelector('[data-testid="reports-screen"] .mantine-Loader-root') !== null`);

/** Clicks a control and waits until the tiles show the figures expected of the new period. */
async function step(driver: WebDriver, control: string, expected: string[]): Promise<void> {
  await clickTestId(driver, control);
  await driver.wait(
    async () => !(await loading(driver)) && JSON.stringify(await tiles(driver)) === JSON.stringify(expected),
    15_000,
    `after ${control} the tiles do not read ${expected.join(', ')}`,
  );
}

const legend = (driver: WebDriver) =>
  driver.executeScript<string[][]>(
    `return [...document.querySelectorAll('[data-testid="donut-legend-row"]')].map((row) =>
       ['label', 'amount', 'share'].map((part) => row.querySelector('[data-testid="donut-legend-' + part + '"]').textContent))`,
  );

const dailyRows = (driver: WebDriver) =>
  driver.executeScript<Array<Array<string | null>>>(
    `return [...document.querySelectorAll('[data-testid="reports-day-row"]')].map((row) => [
       row.dataset.ymd,
       ...['patients', 'services', 'income'].map((part) => row.querySelector('[data-testid="reports-day-' + part + '"]').textContent),
       row.querySelector('[data-testid="reports-day-bar"]')?.style.width ?? null,
     ])`,
  );

/** The day labels of the daily table beside the locale's own formatting of their dates. */
const dayLabels = (driver: WebDriver, locale: string) =>
  driver.executeScript<Array<[string, string]>>(
    `const format = new Intl.DateTimeFormat(arguments[0], { weekday: 'short', day: '2-digit', month: 'short' });
     return [...document.querySelectorAll('[data-testid="reports-day-row"]')].map((row) => {
       const [y, m, d] = row.dataset.ymd.split('-').map(Number);
       return [row.querySelector('[data-testid="reports-day-label"]').textContent, format.format(new Date(y, m - 1, d))];
     })`,
    locale,
  );

/** What the page's Intl makes of a local date with the given fields. */
const intl = (driver: WebDriver, locale: string, ymd: string, options: Intl.DateTimeFormatOptions) =>
  driver.executeScript<string>(
    `const [y, m, d] = arguments[1].split('-').map(Number);
     return new Intl.DateTimeFormat(arguments[0], arguments[2]).format(new Date(y, m - 1, d))`,
    locale,
    ymd,
    options,
  );

const periodLabelOf = (driver: WebDriver) => textOf(driver, 'reports-period-label');
const disabled = (driver: WebDriver) =>
  driver.executeScript<boolean[]>(
    `return ['reports-next', 'reports-today'].map((id) => document.querySelector('[data-testid="' + id + '"]').disabled)`,
  );

const MARCH = ['14', '27', '€487.50'];
const WEEK_ONE = ['8', '15', '€235.50'];
const EMPTY = ['0', '0', '€0.00'];

/** From the screen just opened on today: the month of March 2026, then the week of 2–8 March
 *  (by way of the week of the 1st), then Sunday 8 March. Checks each period's label. */
async function walkToMarch(driver: WebDriver, locale: string, checks: { month?: () => Promise<void>; week?: () => Promise<void> } = {}) {
  await waitForTestId(driver, 'reports-screen');
  await step(driver, 'reports-granularity-month', EMPTY);
  expect(await disabled(driver)).toEqual([true, true]);
  const months = await driver.executeScript<number>('const d = new Date(); return d.getFullYear() * 12 + d.getMonth() - (2026 * 12 + 2)');
  expect(months).toBeGreaterThan(0);
  for (let i = 1; i < months; i += 1) await clickTestId(driver, 'reports-prev');
  await step(driver, 'reports-prev', MARCH);
  expect(await periodLabelOf(driver)).toBe(await intl(driver, locale, '2026-03-01', { month: 'long', year: 'numeric' }));
  await checks.month?.();

  // Month moves land on the 1st, a Sunday: its week began on 23 February.
  await step(driver, 'reports-granularity-week', EMPTY);
  await step(driver, 'reports-next', WEEK_ONE);
  const week = `${await intl(driver, locale, '2026-03-02', { day: 'numeric', month: 'short' })} \u2013 ${await intl(driver, locale, '2026-03-08', { day: 'numeric', month: 'short', year: 'numeric' })}`;
  expect(await periodLabelOf(driver)).toBe(week);
  await checks.week?.();

  await step(driver, 'reports-granularity-day', ['1', '1', '€30.00']);
  expect(await periodLabelOf(driver)).toBe(
    await intl(driver, locale, '2026-03-08', { weekday: 'long', day: 'numeric', month: 'long', year: 'numeric' }),
  );
}

it('sums the services of a month, a week and its days, moves between periods and labels them in both languages', async () => {
  app = await start({ settings: ONBOARDED, language: 'en', tz: 'Europe/Tirane' });
  const { driver } = app;
  await seed(driver);
  await clickTestId(driver, 'nav-sidebar-reports');
  await waitForTestId(driver, 'reports-screen');
  await driver.wait(async () => !(await loading(driver)), 15_000, 'the first load does not end');

  // The current day, week and month allow neither next nor today; a past one allows both.
  for (const granularity of ['day', 'week', 'month']) {
    await clickTestId(driver, `reports-granularity-${granularity}`);
    expect(await disabled(driver)).toEqual([true, true]);
    await clickTestId(driver, 'reports-prev');
    expect(await disabled(driver)).toEqual([false, false]);
    await clickTestId(driver, 'reports-today');
    expect(await disabled(driver)).toEqual([true, true]);
  }
  await clickTestId(driver, 'reports-granularity-day');

  // At the main window's 800 px the tiles stand in one row and the chart cards are stacked.
  const layout = await driver.executeScript<{ width: number; tiles: number[]; charts: number[][] }>(
    `const box = (id) => document.querySelector('[data-testid="' + id + '"]').getBoundingClientRect();
     return {
       width: window.innerWidth,
       tiles: ['patients', 'services', 'income'].map((k) => box('reports-stat-' + k).top),
       charts: ['reports-by-service', 'reports-over-time'].map((id) => [box(id).top, box(id).bottom, box(id).left]),
     }`,
  );
  expect(layout.width).toBe(800);
  expect(new Set(layout.tiles).size).toBe(1);
  expect(layout.charts[1][0]).toBeGreaterThanOrEqual(layout.charts[0][1]);
  expect(layout.charts[1][2]).toBe(layout.charts[0][2]);

  await walkToMarch(driver, 'en-GB', {
    month: async () => {
      expect(await legend(driver)).toEqual([
        ['Consultation', '€120.00', '25%'],
        ['Ultrasound', '€80.00', '16%'],
        ['Lab panel', '€60.00', '12%'],
        ['X-ray', '€40.00', '8%'],
        ['ECG', '€40.00', '8%'],
        ['Consultation', '€30.00', '6%'],
        ['Physiotherapy', '€25.00', '5%'],
        ['Other', '€92.50', '19%'],
      ]);
      expect(await dailyRows(driver)).toEqual([
        ['2026-03-13', '1', '2', '€28.00', '16px'],
        ['2026-03-12', '1', '3', '€17.00', '10px'],
        ['2026-03-11', '1', '3', '€82.00', '46px'],
        ['2026-03-10', '1', '2', '€55.00', '31px'],
        ['2026-03-09', '2', '2', '€70.00', '39px'],
        ['2026-03-08', '1', '1', '€30.00', '17px'],
        ['2026-03-06', '1', '3', '€0.00', null],
        ['2026-03-05', '2', '2', '€32.50', '18px'],
        ['2026-03-04', '1', '1', '€30.00', '17px'],
        ['2026-03-03', '4', '8', '€143.00', '80px'],
      ]);
      for (const [shown, expected] of await dayLabels(driver, 'en-GB')) expect(shown).toBe(expected);
    },
    week: async () => {
      expect(await legend(driver)).toEqual([
        ['Consultation', '€90.00', '38%'],
        ['ECG', '€40.00', '17%'],
        ['Ultrasound', '€40.00', '17%'],
        ['X-ray', '€20.00', '8%'],
        ['Blood test', '€15.00', '6%'],
        ['Nebulizer', '€12.50', '5%'],
        ['Dressing', '€10.00', '4%'],
        ['Other', '€8.00', '3%'],
      ]);
      expect(await dailyRows(driver)).toEqual([
        ['2026-03-08', '1', '1', '€30.00', '17px'],
        ['2026-03-06', '1', '3', '€0.00', null],
        ['2026-03-05', '2', '2', '€32.50', '18px'],
        ['2026-03-04', '1', '1', '€30.00', '17px'],
        ['2026-03-03', '4', '8', '€143.00', '80px'],
      ]);
    },
  });
  expect(await disabled(driver)).toEqual([false, false]);
  expect(await textOf(driver, 'reports-daily')).toBeNull();

  await step(driver, 'reports-prev', EMPTY);
  // Friday 6: free services only, so neither chart has anything to draw.
  await step(driver, 'reports-prev', ['1', '3', '€0.00']);
  expect(await textOf(driver, 'reports-by-service-empty')).toBe('No data for this period.');
  expect(await textOf(driver, 'reports-over-time-empty')).toBe('No data for this period.');
  // Thursday 5 holds the visit's service of 00:30, stored on the 4th in UTC; the 4th its 23:30.
  await step(driver, 'reports-prev', ['2', '2', '€32.50']);
  expect(await legend(driver)).toEqual([
    ['ECG', '€20.00', '62%'],
    ['Nebulizer', '€12.50', '38%'],
  ]);
  await step(driver, 'reports-prev', ['1', '1', '€30.00']);
  await step(driver, 'reports-prev', ['4', '8', '€143.00']);
  expect(await legend(driver)).toEqual([
    ['Ultrasound', '€40.00', '28%'],
    ['Consultation', '€30.00', '21%'],
    ['X-ray', '€20.00', '14%'],
    ['ECG', '€20.00', '14%'],
    ['Blood test', '€15.00', '10%'],
    ['Dressing', '€10.00', '7%'],
    ['Injection', '€5.00', '3%'],
    ['Other', '€3.00', '2%'],
  ]);

  // The server has no pointer actions: the pointer's events are dispatched from the page.
  const centre = () =>
    driver.executeScript<Array<string | null>>(
      `return ['label', 'amount', 'share'].map((part) => document.querySelector('[data-testid="donut-centre-' + part + '"]')?.textContent ?? null)`,
    );
  expect(await centre()).toEqual(['Total', '€143.00', null]);
  await driver.executeScript(
    `const row = document.querySelectorAll('[data-testid="donut-legend-row"]')[2];
     row.dispatchEvent(new MouseEvent('mouseover', { bubbles: true, relatedTarget: document.body }));`,
  );
  await driver.wait(async () => (await centre())[0] === 'X-ray', 5_000, 'hovering the legend row does not show its slice');
  expect(await centre()).toEqual(['X-ray', '€20.00', '14%']);
  await driver.executeScript(
    `const row = document.querySelectorAll('[data-testid="donut-legend-row"]')[2];
     row.dispatchEvent(new MouseEvent('mouseout', { bubbles: true, relatedTarget: document.body }));`,
  );
  await driver.wait(async () => (await centre())[0] === 'Total', 5_000, 'leaving the legend row does not clear the hover');

  // In Albanian: the screen starts afresh on today; the labels follow the Albanian locale.
  await storeSettings(driver, { language: 'sq' });
  await reload(driver);
  await clickTestId(driver, 'nav-sidebar-reports');
  await walkToMarch(driver, 'sq-AL', {
    month: async () => {
      for (const [shown, expected] of await dayLabels(driver, 'sq-AL')) expect(shown).toBe(expected);
      expect((await legend(driver)).at(-1)).toEqual(['Të tjera', '€92.50', '19%']);
    },
  });
}, 240_000);
