// Real double and triple clicks (through the X server, 120 ms apart) on the buttons that book, end,
// cancel, start a visit and export, in the real program: each burst does its action once, whether
// the later clicks come while the write runs, while the dialog fades out after it, or while its
// message is shown; a dialog the first click opened stays open. The same for a key pressed twice,
// and for a write that fails: one try, one message. The outcome is read back from the database and
// the download folder.
import { readdirSync } from 'node:fs';
import path from 'node:path';
import { Key, until, type WebDriver } from 'selenium-webdriver';
import { afterEach, describe, expect, it } from 'vitest';
import { clickInWindow, mainWindow, pressKeysInWindow, windowTitled, type Clicks } from './shell/accelerator';
import { acceptMessageBox } from './shell/message-box';
import { ONBOARDED, byTestId, clickTestId, hasTestId, refuseWrites, runSql, selectRows, sleep, start, waitForTestId } from './shell/page';
import { openSettingsWindow } from './shell/settings-window';
import { openRecord } from './support/open-record';
import { programDay } from './support/program-day';
import { display, type LaunchedApp } from './support/launch-app';

let app: LaunchedApp | undefined;
afterEach(async () => {
  await app?.stop();
  app = undefined;
});

const BURSTS: Clicks[] = [
  { count: 2, delayMs: 120 },
  { count: 3, delayMs: 120 },
];

/** Time for a write that a late click would start to land, after its dialog has gone. */
const LATE_WRITE_MS = 1_500;

const count = async (driver: WebDriver, query: string) => (await selectRows<{ n: number }>(driver, query))[0].n;
const gone = (driver: WebDriver, id: string) => driver.wait(async () => !(await hasTestId(driver, id)), 10_000, `${id} is still shown`);

/** The centre of the element with the test id, scrolled into view, in the page's coordinates. */
const placeOf = (driver: WebDriver, id: string) =>
  driver.executeScript<{ x: number; y: number; height: number; disabled: boolean }>(
    `const element = document.querySelector('[data-testid="${id}"]');
     element.scrollIntoView({ block: 'center', inline: 'center' });
     const r = element.getBoundingClientRect();
     return { x: r.left + r.width / 2, y: r.top + r.height / 2, height: window.innerHeight, disabled: element.disabled };`,
  );

/** Clicks the element with the test id through the X server, in the window the driver is in, once
 *  it has stopped moving (a dialog grows into place as it opens). */
async function burstOn(driver: WebDriver, window: string, id: string, clicks: Clicks): Promise<void> {
  await waitForTestId(driver, id);
  let target = await placeOf(driver, id);
  for (let settled = false; !settled; ) {
    await sleep(150);
    const now = await placeOf(driver, id);
    settled = now.x === target.x && now.y === target.y;
    target = now;
  }
  expect(target.disabled, `${id} is disabled before the clicks`).toBe(false);
  clickInWindow(display(), window, target.x, target.y, target.height, clicks);
}

async function addPatient(driver: WebDriver, id: number, first: string): Promise<void> {
  await runSql(
    driver,
    `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
     VALUES ($1, $2, 'Smith', $3, '1990-05-06', 'female', $4, 'Tirana')`,
    [id, first, `P-${id}`, `+355 69 00${id}`],
  );
}

async function showSchedule(driver: WebDriver): Promise<void> {
  await clickTestId(driver, 'nav-sidebar-schedule');
  await waitForTestId(driver, 'schedule-calendar');
  await clickTestId(driver, 'calendar-view-3day');
}

/** Opens the booking dialog of tomorrow's slot at `time` and links the patient found by `name`. */
async function openBooking(driver: WebDriver, date: string, time: string, name: string): Promise<void> {
  await clickTestId(driver, `slot-${date}-${time}`);
  await waitForTestId(driver, 'schedule-visit-form');
  await byTestId(driver, 'schedule-visit-search').sendKeys(name);
  await waitForTestId(driver, 'schedule-visit-results');
  await byTestId(driver, 'schedule-visit-search').sendKeys(Key.ARROW_DOWN, Key.ENTER);
  await waitForTestId(driver, 'schedule-visit-linked');
}

/** Books a visit with one ordinary click, for the cases that need bookings to act on. */
async function book(driver: WebDriver, date: string, time: string, name: string): Promise<void> {
  await openBooking(driver, date, time, name);
  await clickTestId(driver, 'schedule-visit-submit');
  await gone(driver, 'schedule-visit-form');
  await waitForTestId(driver, `chip-${date}-${time}`);
}

/** Accepts each message box that shows within `quietMs` of the last one; answers how many. */
async function acceptEveryMessage(driver: WebDriver, quietMs: number): Promise<number> {
  let accepted = 0;
  for (;;) {
    try {
      await driver.wait(until.alertIsPresent(), accepted === 0 ? 20_000 : quietMs);
    } catch {
      return accepted;
    }
    await acceptMessageBox(driver);
    accepted += 1;
  }
}

interface Case {
  name: string;
  /** Starts the program and prepares what the bursts act on; answers the window to click in. */
  setUp(): Promise<{ driver: WebDriver; window: string }>;
  /** Brings up the button of burst `round`, and answers its test id. */
  show(driver: WebDriver, round: number): Promise<string>;
  /** Waits until the burst's action has ended, and answers what the bursts made so far, as counts. */
  outcome(driver: WebDriver, round: number): Promise<Record<string, number>>;
}

let date = '';
let messagesSoFar = 0;
let dialogsLeftOpen = 0;
const NAMES = ['Arta', 'Besa'];
const TIMES = ['11:30', '12:00'];

async function startMain(): Promise<{ driver: WebDriver; window: string }> {
  app = await start({ settings: ONBOARDED, language: 'en', tz: 'Europe/Tirane' });
  const { driver } = app;
  await addPatient(driver, 1, NAMES[0]);
  await addPatient(driver, 2, NAMES[1]);
  date = await programDay(driver, 1);
  return { driver, window: mainWindow(app.process.pid!, display()) };
}

const CASES: Case[] = [
  {
    name: 'Schedule in the booking dialog books one visit',
    setUp: async () => {
      const started = await startMain();
      await showSchedule(started.driver);
      return started;
    },
    show: async (driver, round) => {
      await openBooking(driver, date, TIMES[round], NAMES[round]);
      return 'schedule-visit-submit';
    },
    outcome: async (driver) => {
      await gone(driver, 'schedule-visit-form');
      await sleep(LATE_WRITE_MS);
      return {
        visits: await count(driver, `SELECT COUNT(*) AS n FROM sessions`),
        events: await count(driver, `SELECT COUNT(*) AS n FROM activities WHERE event_type = 'session.created'`),
      };
    },
  },
  {
    name: 'Finish in the checkout of the visit screen ends the visit once',
    setUp: async () => {
      const started = await startMain();
      await showSchedule(started.driver);
      for (const round of [0, 1]) await book(started.driver, date, TIMES[round], NAMES[round]);
      return started;
    },
    show: async (driver, round) => {
      await openRecord(driver, `${NAMES[round]} Smith`);
      await clickTestId(driver, 'upcoming-visit-row');
      await waitForTestId(driver, 'session-detail');
      await clickTestId(driver, 'visit-finish');
      await waitForTestId(driver, 'checkout-dialog');
      return 'checkout-finish';
    },
    outcome: async (driver) => {
      await gone(driver, 'checkout-dialog');
      await sleep(LATE_WRITE_MS);
      return {
        visits: await count(driver, `SELECT COUNT(*) AS n FROM sessions WHERE ended_at IS NOT NULL`),
        events: await count(driver, `SELECT COUNT(*) AS n FROM activities WHERE event_type = 'session.checked_out'`),
      };
    },
  },
  {
    name: 'Cancel in the visit popover of the schedule cancels once',
    setUp: async () => {
      const started = await startMain();
      await showSchedule(started.driver);
      for (const round of [0, 1]) await book(started.driver, date, TIMES[round], NAMES[round]);
      return started;
    },
    show: async (driver, round) => {
      await clickTestId(driver, `chip-${date}-${TIMES[round]}`);
      await waitForTestId(driver, 'session-popover');
      return 'session-popover-cancel';
    },
    outcome: async (driver) => {
      await gone(driver, 'session-popover');
      await sleep(LATE_WRITE_MS);
      return {
        visits: await count(driver, `SELECT COUNT(*) AS n FROM sessions WHERE status = 'cancelled'`),
        events: await count(driver, `SELECT COUNT(*) AS n FROM activities WHERE event_type = 'session.cancelled'`),
      };
    },
  },
  {
    name: 'Add Service on the record of a patient without a visit starts one visit and keeps its dialog open',
    setUp: startMain,
    show: async (driver, round) => {
      await openRecord(driver, `${NAMES[round]} Smith`);
      await waitForTestId(driver, 'current-visit-none');
      return 'current-visit-add-service';
    },
    outcome: async (driver, round) => {
      if (round === 0) dialogsLeftOpen = 0;
      await waitForTestId(driver, 'add-service-dialog');
      await sleep(LATE_WRITE_MS);
      if (await hasTestId(driver, 'add-service-dialog')) dialogsLeftOpen += 1;
      await clickTestId(driver, 'add-service-close');
      await gone(driver, 'add-service-dialog');
      return { visits: await count(driver, `SELECT COUNT(*) AS n FROM sessions`), dialogsLeftOpen };
    },
  },
  {
    name: 'Export in the data section saves one backup and tells it once',
    setUp: async () => {
      app = await start({ settings: ONBOARDED, language: 'en' });
      const { driver } = app;
      await waitForTestId(driver, 'nav-sidebar-home');
      await openSettingsWindow(app);
      await clickTestId(driver, 'settings-nav-data');
      return { driver, window: windowTitled(app.process.pid!, display(), await driver.getTitle()) };
    },
    show: async () => 'data-export',
    outcome: async (driver, round) => {
      if (round === 0) messagesSoFar = 0;
      messagesSoFar += await acceptEveryMessage(driver, LATE_WRITE_MS);
      const downloads = path.join(app!.home, 'Downloads');
      return { files: readdirSync(downloads).filter((name) => name.endsWith('.json')).length, messages: messagesSoFar };
    },
  },
];

describe('a burst of clicks on an action', () => {
  it.each(CASES.map((entry) => [entry.name, entry] as const))('%s per burst', async (_name, entry) => {
    const { driver, window } = await entry.setUp();
    for (const [round, clicks] of BURSTS.entries()) {
      const button = await entry.show(driver, round);
      await burstOn(driver, window, button, clicks);
      const made = await entry.outcome(driver, round);
      const once = Object.fromEntries(Object.keys(made).map((key) => [key, round + 1]));
      expect(made, `after ${clicks.count} clicks`).toEqual(once);
    }
  });
});

describe('a key pressed twice on an action', () => {
  it('Enter twice on Add Service starts one visit and leaves its dialog open', async () => {
    const { driver, window } = await startMain();
    await openRecord(driver, `${NAMES[0]} Smith`);
    await waitForTestId(driver, 'current-visit-none');
    await driver.executeScript(`document.querySelector('[data-testid="current-visit-add-service"]').focus()`);
    pressKeysInWindow(display(), window, ['Return', 'Return'], 150);
    await waitForTestId(driver, 'add-service-dialog');
    await sleep(LATE_WRITE_MS);
    expect(await hasTestId(driver, 'add-service-dialog')).toBe(true);
    expect(await count(driver, `SELECT COUNT(*) AS n FROM session_services`)).toBe(0);
    expect(await count(driver, `SELECT COUNT(*) AS n FROM sessions`)).toBe(1);
  });
});

describe('a double click on a write that fails', () => {
  it('tries once and tells it once; the button works again once the message is closed', async () => {
    const { driver, window } = await startMain();
    await showSchedule(driver);
    await openBooking(driver, date, TIMES[0], NAMES[0]);
    await refuseWrites(driver, true);
    await burstOn(driver, window, 'schedule-visit-submit', BURSTS[0]);
    expect(await acceptEveryMessage(driver, LATE_WRITE_MS)).toBe(1);
    await refuseWrites(driver, false);
    expect(await count(driver, `SELECT COUNT(*) AS n FROM sessions`)).toBe(0);
    await clickTestId(driver, 'schedule-visit-submit');
    await gone(driver, 'schedule-visit-form');
    expect(await count(driver, `SELECT COUNT(*) AS n FROM sessions`)).toBe(1);
  });
});
