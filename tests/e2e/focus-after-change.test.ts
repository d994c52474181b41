// Where keyboard focus lands, in the real program, driven by real keys (xdotool) from a control the
// test focuses first: a new page puts it on its heading, or on its first field where the page is
// a form; the add-service dialog takes it on its first entry and gives it back to the button that
// opened it, drawn anew; linking and
// unlinking a patient in the booking dialog moves it on to the next field. Never the page body.
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { mainWindow, pressKeysInWindow, xdotool } from './shell/accelerator';
import { ONBOARDED, clickTestId, hasTestId, runSql, sleep, start, waitForTestId } from './shell/page';
import { openRecord } from './support/open-record';
import { programDay } from './support/program-day';
import { display, type LaunchedApp } from './support/launch-app';

let app: LaunchedApp;
let driver: WebDriver;

beforeAll(async () => {
  app = await start({ settings: ONBOARDED, language: 'en' });
  driver = app.driver;
  await runSql(
    driver,
    `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
     VALUES (1, 'Arta', 'Smith', 'P-1', '1990-05-06', 'female', '+355 69 001', 'Tirana')`,
  );
}, 60_000);
afterAll(async () => {
  await app?.stop();
});

/** Focuses the element with the test id (the first one inside `within`, when given). */
const focus = (id: string, within = 'body') =>
  driver.executeScript(`document.querySelector(arguments[0]).querySelector('[data-testid="${id}"]').focus()`, within);

const press = (...keys: string[]) => pressKeysInWindow(display(), mainWindow(app.process.pid!, display()), keys, 60);

/** What holds focus: its test id, the test id of the screen or dialog around it, or "body". */
const focused = () =>
  driver.executeScript<{ id: string | null; within: string | null }>(`
    const element = document.activeElement;
    if (!element || element === document.body) return { id: 'body', within: null };
    const around = element.closest('[data-testid="patient-detail"], [data-testid="patient-registration"], [data-testid="schedule-visit-form"], [role="dialog"]');
    return { id: element.getAttribute('data-testid'), within: around && around.getAttribute('data-testid') };`);

/** Waits until focus rests on the element with the test id inside the screen or dialog `within`. */
async function focusReaches(id: string, within: string): Promise<void> {
  const reached = async () => {
    const now = await focused();
    return now.id === id && now.within === within;
  };
  await driver.wait(reached, 5_000).catch(() => undefined);
  expect(await focused()).toEqual({ id, within });
}

describe('focus after a change, by keyboard', () => {
  it('a patient opened from the list puts focus on the record’s heading', async () => {
    await clickTestId(driver, 'nav-sidebar-patients');
    await waitForTestId(driver, 'patient-name');
    await focus('patient-name', '[data-testid="patient-list"]');
    press('Return');
    await waitForTestId(driver, 'patient-detail');
    await focusReaches('patient-name', 'patient-detail');
  });

  it('Add Patient puts focus on the registration’s first field', async () => {
    await clickTestId(driver, 'nav-sidebar-patients');
    await waitForTestId(driver, 'patient-add');
    await focus('patient-add');
    press('Return');
    await focusReaches('patient-first-name', 'patient-registration');
  });

  it('Escape on the add-service dialog of a walk-in gives focus back to Add Service, drawn anew with the visit it started', async () => {
    await openRecord(driver, 'Arta Smith');
    await waitForTestId(driver, 'current-visit-none');
    await focus('current-visit-add-service');
    press('Return');
    await waitForTestId(driver, 'add-service-dialog');
    await sleep(500);
    // The dialog's first entry has the focus.
    expect(await driver.executeScript('return document.activeElement.dataset.testid')).toBe('add-service-option');
    press('Escape');
    await driver.wait(async () => !(await hasTestId(driver, 'add-service-dialog')), 5_000);
    await focusReaches('current-visit-add-service', 'patient-detail');
  });

  it('linking a patient in the booking dialog moves focus to the service, unlinking back to the search', async () => {
    await clickTestId(driver, 'nav-sidebar-schedule');
    await waitForTestId(driver, 'schedule-calendar');
    await clickTestId(driver, 'calendar-view-3day');
    const slot = `slot-${await programDay(driver, 1)}-11:30`;
    await waitForTestId(driver, slot);
    await clickTestId(driver, slot);
    await waitForTestId(driver, 'schedule-visit-form');
    await focusReaches('schedule-visit-search', 'schedule-visit-form');
    xdotool(display(), ['type', '--delay', '60', 'Arta']);
    await waitForTestId(driver, 'schedule-visit-results');
    press('Down', 'Return');
    await waitForTestId(driver, 'schedule-visit-linked');
    await focusReaches('schedule-visit-service', 'schedule-visit-form');
    await focus('schedule-visit-unlink');
    press('Return');
    await focusReaches('schedule-visit-search', 'schedule-visit-form');
  });
});
