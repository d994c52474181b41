// The growth charts in the real program: a child's record opens its growth-chart window, which
// draws the weight and length charts against the reference curves in Albanian, switches to weeks,
// and shows a child far below the curves inside the plot.
import { existsSync, readFileSync, writeFileSync } from 'node:fs';
import path from 'node:path';
import { By, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ONBOARDED, attributeOf, clickTestId, hasTestId, runSql, start, textOf as shownText, waitForTestId } from './shell/page';
import type { LaunchedApp } from './support/launch-app';
import { decodePng } from './support/png';
import { differingShare } from './support/png-compare';

// The window as it was reviewed by eye once; a missing file is written from this run and fails
// the test, to be reviewed and committed.
const REVIEWED = path.join(import.meta.dirname, '..', 'fixtures', 'growth-chart-window.png');

const textOf = async (driver: WebDriver, id: string) => (await shownText(driver, id))?.trim() ?? null;

let app: LaunchedApp;
let driver: WebDriver;

/** Makes the patient a child born 14 months ago (on a day of the month the shorter months have
 *  too) with a finished pediatric service at each of the given ages in months, at 12:00 local
 *  time on the day, weighed and measured as given. */
async function addChild(id: number, first: string, last: string, visits: Array<[number, number, number | null]>): Promise<void> {
  const dates = await driver.executeScript<{ born: string; at: string[] }>(
    `const today = new Date();
     const born = new Date(today.getFullYear(), today.getMonth() - 14, Math.min(today.getDate(), 28));
     const pad = (n) => String(n).padStart(2, '0');
     return {
       born: born.getFullYear() + '-' + pad(born.getMonth() + 1) + '-' + pad(born.getDate()),
       at: arguments[0].map((months) => new Date(born.getFullYear(), born.getMonth() + months, born.getDate(), 12).toISOString()),
     };`,
    visits.map(([months]) => months),
  );
  await runSql(
    driver,
    `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
     VALUES ($1, $2, $3, $4, $5, 'male', '044 000 000', 'Prishtinë')`,
    [id, first, last, `P-${id}`, dates.born],
  );
  for (const [i, [, weight, length]] of visits.entries()) {
    const visit = id * 100 + i;
    await runSql(driver, `INSERT INTO sessions (id, patient_id, status, started_at, ended_at) VALUES ($1, $2, 'active', $3, $3)`, [visit, id, dates.at[i]]);
    await runSql(driver, `INSERT INTO session_services (id, session_id, name, kind, status) VALUES ($1, $1, 'Kontroll', 'pediatric', 'final')`, [visit]);
    await runSql(
      driver,
      `INSERT INTO pediatric_consultation_service (session_service_id, session_id, weight_kg, length_cm) VALUES ($1, $1, $2, $3)`,
      [visit, String(weight), length === null ? '' : String(length)],
    );
  }
}

/** Opens the child's record from the patient list and its growth-chart window from the record. */
async function openCharts(id: number, name: string): Promise<void> {
  await driver.switchTo().window('main');
  await clickTestId(driver, 'nav-sidebar-home');
  await clickTestId(driver, 'nav-sidebar-patients');
  await driver.wait(
    () => driver.executeScript(`return [...document.querySelectorAll('[data-testid="patient-name"]')].some((e) => e.innerText.trim() === arguments[0])`, name),
    10_000,
    `${name} is not listed`,
  );
  await driver.executeScript(
    `[...document.querySelectorAll('[data-testid="patient-name"]')].find((e) => e.innerText.trim() === arguments[0]).click()`,
    name,
  );
  await clickTestId(driver, 'growth-chart-open');
  const label = `growth-chart-${id}`;
  await driver.wait(async () => (await driver.getAllWindowHandles()).includes(label), 15_000, `no window ${label}`);
  await driver.switchTo().window(label);
  await waitForTestId(driver, 'growth-chart-panel');
}

/** The canvas of one chart as the page holds it, to tell whether it was drawn again. */
const canvasImage = (metric: string) =>
  driver.executeScript<string>(`return document.querySelector('[data-testid="growth-chart-canvas-${metric}"]').toDataURL()`);

/** Waits until the charts have been drawn and stayed the same for a moment. */
async function settled(): Promise<void> {
  let last = '';
  await driver.wait(async () => {
    const now = await canvasImage('weight');
    const same = now === last;
    last = now;
    return same;
  }, 10_000, 'the charts kept changing');
}

beforeAll(async () => {
  app = await start({ settings: { ...ONBOARDED, module_pediatrics: 'true' } });
  driver = app.driver;
  await addChild(1, 'Arbër', 'Krasniqi', [
    [0, 3.4, 50.1],
    [3, 6.2, 61],
    [6, 7.9, 67.5],
    [9, 8.8, 71.8],
    [12, 9.7, 75.9],
  ]);
  // Weighed at 70 % of the boys' median each time, far below the 3rd percentile.
  await addChild(2, 'Dren', 'Berisha', [
    [0, 2.31, null],
    [6, 5.53, null],
    [12, 6.72, null],
  ]);
}, 120_000);

afterAll(async () => {
  await app?.stop();
});

describe('the growth-chart window', () => {
  it('opens from the record with the disclaimer, in months, with the weight and length charts only', async () => {
    await openCharts(1, 'Arbër Krasniqi');
    expect(await textOf(driver, 'growth-chart-disclaimer')).toBe('Kurba referuese përafruese sipas OBSH-së (0–5 vjeç), vetëm për vizualizim.');
    expect(await attributeOf(driver, 'growth-chart-unit-months', 'aria-pressed')).toBe('true');
    expect(await attributeOf(driver, 'growth-chart-unit-weeks', 'aria-pressed')).toBe('false');
    expect(await textOf(driver, 'growth-chart-unit-months')).toBe('Muaj');
    expect([await hasTestId(driver, 'growth-chart-weight'), await hasTestId(driver, 'growth-chart-length'), await hasTestId(driver, 'growth-chart-headCircumference')]).toEqual([
      true,
      true,
      false,
    ]);
    expect(await textOf(driver, 'growth-chart-weight')).toBe('Pesha sipas Moshës');

    await settled();
    const shot = Buffer.from(await driver.takeScreenshot(), 'base64');
    if (!existsSync(REVIEWED)) {
      writeFileSync(REVIEWED, shot);
      throw new Error(`no reviewed picture of the window: this run's is in ${REVIEWED}; look at it and commit it`);
    }
    const seen = decodePng(shot);
    const reviewed = decodePng(readFileSync(REVIEWED));
    expect([seen.width, seen.height]).toEqual([reviewed.width, reviewed.height]);
    expect(differingShare(seen, reviewed, 40)).toBeLessThan(0.005);

    const months = await canvasImage('weight');
    await clickTestId(driver, 'growth-chart-unit-weeks');
    await driver.wait(async () => (await attributeOf(driver, 'growth-chart-unit-weeks', 'aria-pressed')) === 'true', 5_000, 'weeks not selected');
    expect(await attributeOf(driver, 'growth-chart-unit-months', 'aria-pressed')).toBe('false');
    await settled();
    expect(await canvasImage('weight')).not.toBe(months);
  });

  it('draws a child far below the 3rd percentile inside the plot', async () => {
    await openCharts(2, 'Dren Berisha');
    expect(await hasTestId(driver, 'growth-chart-length')).toBe(false);
    await settled();
    const chart = decodePng(Buffer.from(await driver.findElement(By.css('[data-testid="growth-chart-canvas-weight"]')).takeScreenshot(), 'base64'));
    // The plot lies above the age axis and the legend, right of the 40 px value axis; the
    // legend's own swatch in the child's colour is below it.
    let red = 0;
    for (let y = 0; y < Math.floor(chart.height * 0.6); y++) {
      for (let x = 41; x < chart.width; x++) {
        const [r, g, b] = chart.pixel(x, y);
        if (r === 0xbc && g === 0x2f && b === 0x32) red += 1;
      }
    }
    expect(red).toBeGreaterThan(20);
  });
});
