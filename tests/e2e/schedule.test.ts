// The schedule in the real program, in English and in a time zone east of UTC: past slots, a
// booking with the patient search and a service, a second visit in the same slot, cancelling,
// a booking for a person registered on the way, the paged upcoming list, and a finished visit
// on the home screen.
import { Key, type WebDriver } from 'selenium-webdriver';
import { afterEach, describe, expect, it } from 'vitest';
import { ONBOARDED, clickTestId, hasTestId, runSql, start, textOf, waitForTestId, sleep, byTestId, selectRows as rows } from './shell/page';
import type { LaunchedApp } from './support/launch-app';

let app: LaunchedApp | undefined;
afterEach(async () => {
  await app?.stop();
  app = undefined;
});

const gone = (driver: WebDriver, id: string) =>
  driver.wait(async () => !(await hasTestId(driver, id)), 10_000, `${id} is still shown`);
const texts = (driver: WebDriver, id: string) =>
  driver.executeScript<string[]>(`return [...document.querySelectorAll('[data-testid="${id}"]')].map((e) => e.innerText.trim())`);

/** Tomorrow as the program's clock and zone see it: its date, and its weekday and day as the
 *  slot list titles them. */
async function tomorrow(driver: WebDriver): Promise<{ date: string; weekday: string; day: number }> {
  return driver.executeScript(`
    const d = new Date();
    d.setDate(d.getDate() + 1);
    const pad = (n) => String(n).padStart(2, '0');
    return {
      date: d.getFullYear() + '-' + pad(d.getMonth() + 1) + '-' + pad(d.getDate()),
      weekday: ['Sun', 'Mon', 'Tue', 'Wed', 'Thu', 'Fri', 'Sat'][d.getDay()],
      day: d.getDate(),
    };`);
}

async function openSchedule(): Promise<WebDriver> {
  app = await start({ settings: ONBOARDED, language: 'en', tz: 'Europe/Tirane' });
  return app.driver;
}

async function addPatient(driver: WebDriver, id: number, first: string, last: string): Promise<void> {
  await runSql(
    driver,
    `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
     VALUES ($1, $2, $3, $4, '1990-05-06', 'female', $5, 'Tirana')`,
    [id, first, last, `P-${id}`, `+355 69 00${id}`],
  );
}

async function showSchedule(driver: WebDriver): Promise<void> {
  await clickTestId(driver, 'nav-sidebar-schedule');
  await waitForTestId(driver, 'schedule-calendar');
}

async function search(driver: WebDriver, text: string): Promise<void> {
  await byTestId(driver, 'schedule-visit-search').sendKeys(text);
  await sleep(600);
}

async function pickService(driver: WebDriver, serviceId: number): Promise<void> {
  await driver.executeScript(`
    const select = document.querySelector('[data-testid="schedule-visit-service"]');
    Object.getOwnPropertyDescriptor(HTMLSelectElement.prototype, 'value').set.call(select, '${serviceId}');
    select.dispatchEvent(new Event('change', { bubbles: true }));`);
}

describe('booking on the schedule', () => {
  it('books into a free slot, adds a second visit there and cancels one', async () => {
    const driver = await openSchedule();
    await addPatient(driver, 1, 'John', 'Smith');
    await addPatient(driver, 2, 'Jonida', 'Hoxha');
    await runSql(driver, `INSERT INTO services (name, price, duration_minutes) VALUES ('Long checkup', 30, 40)`);
    const [{ id: serviceId }] = await rows<{ id: number }>(driver, `SELECT id FROM services WHERE name = 'Long checkup'`);
    await showSchedule(driver);

    // This week, with the slots that have begun marked past; a click on one books nothing.
    const thisWeek = await driver.executeScript<string>(`
      const d = new Date();
      const monday = new Date(d.getFullYear(), d.getMonth(), d.getDate() - ((d.getDay() + 6) % 7));
      return ['Jan','Feb','Mar','Apr','May','Jun','Jul','Aug','Sep','Oct','Nov','Dec'][monday.getMonth()] + ' ' + monday.getDate();`);
    expect(await textOf(driver, 'calendar-range')).toMatch(new RegExp(`^${thisWeek} – `));
    const past = await driver.executeScript<string | null>(`return document.querySelector('[data-past="true"]')?.dataset.testid ?? null`);
    if (past !== null) {
      await clickTestId(driver, past);
      await sleep(500);
      expect(await hasTestId(driver, 'schedule-visit-form')).toBe(false);
    }

    const { date, weekday, day } = await tomorrow(driver);
    await clickTestId(driver, 'calendar-view-3day');
    await clickTestId(driver, `slot-${date}-11:30`);
    await waitForTestId(driver, 'schedule-visit-form');
    expect(await textOf(driver, 'schedule-visit-title')).toBe(`New visit — ${date} 11:30`);

    await search(driver, 'j');
    expect(await hasTestId(driver, 'schedule-visit-results')).toBe(false);
    await search(driver, `${Key.BACK_SPACE} jo `);
    await waitForTestId(driver, 'schedule-visit-results');
    expect(await texts(driver, 'schedule-visit-result')).toEqual(['John Smith\n+355 69 001 · P-1', 'Jonida Hoxha\n+355 69 002 · P-2']);
    expect(await driver.executeScript('return [...document.querySelectorAll("[data-testid=schedule-visit-result] mark")].map((m) => m.textContent)')).toEqual([
      'Jo',
      'Jo',
    ]);
    await byTestId(driver, 'schedule-visit-search').sendKeys(Key.ARROW_DOWN, Key.ENTER);
    await waitForTestId(driver, 'schedule-visit-linked');
    expect(await textOf(driver, 'schedule-visit-linked')).toContain('John Smith');
    expect(await hasTestId(driver, 'schedule-visit-form')).toBe(true);
    expect(await rows(driver, 'SELECT id FROM sessions')).toEqual([]);

    await pickService(driver, serviceId);
    expect(await textOf(driver, 'schedule-visit-range')).toBe('11:30 – 12:10');
    await clickTestId(driver, 'schedule-visit-submit');
    await gone(driver, 'schedule-visit-form');
    await waitForTestId(driver, `chip-${date}-11:30`);
    expect(await textOf(driver, `chip-${date}-11:30`)).toBe('John Smith');
    expect(await rows(driver, 'SELECT patient_id, status, scheduled_at, scheduled_duration_minutes, scheduled_service_id FROM sessions')).toEqual([
      { patient_id: 1, status: 'scheduled', scheduled_at: `${date}T11:30`, scheduled_duration_minutes: 40, scheduled_service_id: serviceId },
    ]);
    expect(await rows(driver, `SELECT COUNT(*) AS n FROM activities WHERE event_type = 'session.created'`)).toEqual([{ n: 1 }]);

    // Each of the visit's three slots holds a chip that fills the cell but for 1 px above and
    // below and 3 px at the sides (inside the cell's top and left borders); the pointer on the
    // chip finds the chip, on the margin at its left the cell.
    const placed = await driver.executeScript<Array<[number[], string[]]>>(
      `return ['11:30', '11:45', '12:00'].map((time) => {
        const cell = document.querySelector('[data-testid="slot-${date}-' + time + '"]');
        const chip = document.querySelector('[data-testid="chip-${date}-' + time + '"]');
        chip.scrollIntoView({ block: 'center' });
        const c = cell.getBoundingClientRect();
        const p = chip.getBoundingClientRect();
        const middle = (p.top + p.bottom) / 2;
        const found = [[(p.left + p.right) / 2, middle], [c.left + 2.5, middle]]
          .map(([x, y]) => document.elementFromPoint(x, y)?.dataset.testid ?? '');
        return [[p.left - c.left, c.right - p.right, p.top - c.top, c.bottom - p.bottom].map(Math.round), found];
      })`,
    );
    for (const [index, time] of ['11:30', '11:45', '12:00'].entries()) {
      expect(placed[index], time).toEqual([[4, 3, 2, 1], [`chip-${date}-${time}`, `slot-${date}-${time}`]]);
    }

    // The chip's popover books a second visit into the same slot.
    await clickTestId(driver, `chip-${date}-11:30`);
    await clickTestId(driver, 'session-popover-add');
    await waitForTestId(driver, 'schedule-visit-form');
    expect(await textOf(driver, 'schedule-visit-title')).toBe(`New visit — ${date} 11:30`);
    await search(driver, 'jonida');
    await waitForTestId(driver, 'schedule-visit-results');
    await byTestId(driver, 'schedule-visit-search').sendKeys(Key.ARROW_DOWN, Key.ENTER);
    await waitForTestId(driver, 'schedule-visit-linked');
    await clickTestId(driver, 'schedule-visit-submit');
    await gone(driver, 'schedule-visit-form');
    await driver.wait(async () => (await textOf(driver, `chip-${date}-11:30`)) === '2 scheduled', 10_000, 'no count chip');

    // The crowded slot lists both; the one picked there is cancelled from its popover.
    await clickTestId(driver, `chip-${date}-11:30`);
    await waitForTestId(driver, 'slot-visits-dialog');
    expect(await textOf(driver, 'slot-visits-title')).toBe(`11:30 — ${weekday} ${day}`);
    await driver.executeScript(`document.querySelectorAll('[data-testid="slot-visit-row"]')[1].click()`);
    await waitForTestId(driver, 'session-popover');
    expect((await textOf(driver, 'session-popover-patient'))?.trim()).toBe('Jonida Hoxha');
    expect(await texts(driver, 'upcoming-item')).toHaveLength(2);
    await clickTestId(driver, 'session-popover-cancel');
    await gone(driver, 'session-popover');
    await driver.wait(async () => (await textOf(driver, `chip-${date}-11:30`)) === 'John Smith', 10_000, 'the cancelled visit is still drawn');
    expect((await texts(driver, 'upcoming-item')).map((item) => item.split('\n')[0])).toEqual(['John Smith']);
    expect(await rows(driver, 'SELECT patient_id, status FROM sessions ORDER BY id')).toEqual([
      { patient_id: 1, status: 'scheduled' },
      { patient_id: 2, status: 'cancelled' },
    ]);
  });

  it('books a person registered on the way, with the name typed in the search', async () => {
    const driver = await openSchedule();
    await showSchedule(driver);
    const { date } = await tomorrow(driver);
    await clickTestId(driver, 'calendar-view-3day');
    await clickTestId(driver, `slot-${date}-10:00`);
    await waitForTestId(driver, 'schedule-visit-form');
    await byTestId(driver, 'schedule-visit-search').sendKeys('  Ana  Maria Gashi ');
    await clickTestId(driver, 'schedule-visit-register');
    await waitForTestId(driver, 'patient-form');
    const value = (id: string) => driver.executeScript<string>(`return document.querySelector('[data-testid="${id}"]').value`);
    expect([await value('patient-first-name'), await value('patient-last-name')]).toEqual(['Ana', 'Maria Gashi']);

    await byTestId(driver, 'patient-personal-number').sendKeys('1234567890');
    await byTestId(driver, 'patient-city').sendKeys('Tirana');
    await byTestId(driver, 'dob-day').sendKeys('7');
    await byTestId(driver, 'dob-month').sendKeys('3');
    await byTestId(driver, 'dob-year').sendKeys('1990');
    await clickTestId(driver, 'gender-female');
    // A booking's patient is stored without a confirmation box; the shell then books the visit.
    await clickTestId(driver, 'patient-register');
    await driver.wait(async () => (await rows(driver, 'SELECT id FROM sessions')).length === 1, 10_000, 'no visit booked');
    expect(
      await rows(driver, 'SELECT p.first_name, p.last_name, s.status, s.scheduled_at FROM sessions s JOIN patients p ON p.id = s.patient_id'),
    ).toEqual([{ first_name: 'Ana', last_name: 'Maria Gashi', status: 'scheduled', scheduled_at: `${date}T10:00` }]);
    await waitForTestId(driver, 'schedule-calendar');
    await clickTestId(driver, 'calendar-view-3day');
    await driver.wait(async () => (await textOf(driver, `chip-${date}-10:00`)) === 'Ana Maria Gashi', 10_000, 'no chip for Ana');
  });
});

describe('lists', () => {
  it('grows the upcoming list by pages of 20 as it is scrolled to its end', async () => {
    const driver = await openSchedule();
    await addPatient(driver, 1, 'John', 'Smith');
    for (let n = 1; n <= 45; n += 1) {
      await runSql(driver, `INSERT INTO sessions (patient_id, status, scheduled_at) VALUES (1, 'scheduled', date('now', '+' || $1 || ' days') || 'T09:00')`, [n]);
    }
    await showSchedule(driver);
    const shown = async () => (await texts(driver, 'upcoming-item')).length;
    await driver.wait(async () => (await shown()) === 20, 10_000, 'no first page');
    expect((await textOf(driver, 'upcoming-count'))?.trim()).toBe('45');
    const sizes = [await shown()];
    for (const expected of [40, 45]) {
      await driver.executeScript(`const list = document.querySelector('[data-testid="upcoming-list"]'); list.scrollTop = list.scrollHeight;`);
      await driver.wait(async () => (await shown()) === expected, 10_000, `the list did not grow to ${expected}`);
      sizes.push(await shown());
    }
    await driver.executeScript(`const list = document.querySelector('[data-testid="upcoming-list"]'); list.scrollTop = 0; list.scrollTop = list.scrollHeight;`);
    await sleep(500);
    expect([...sizes, await shown()]).toEqual([20, 40, 45, 45]);
  });

  it('shows a visit finished today on the home screen with its local end time', async () => {
    const driver = await openSchedule();
    await addPatient(driver, 1, 'John', 'Smith');
    const { scheduledAt, endedAt, localEnd } = await driver.executeScript<{ scheduledAt: string; endedAt: string; localEnd: string }>(`
      const end = new Date(Date.now() - 60_000);
      const pad = (n) => String(n).padStart(2, '0');
      const day = end.getFullYear() + '-' + pad(end.getMonth() + 1) + '-' + pad(end.getDate());
      return { scheduledAt: day + 'T00:00', endedAt: end.toISOString(), localEnd: pad(end.getHours()) + ':' + pad(end.getMinutes()) };`);
    await runSql(driver, `INSERT INTO sessions (patient_id, status, scheduled_at, started_at, ended_at) VALUES (1, 'active', $1, $2, $2)`, [scheduledAt, endedAt]);
    await showSchedule(driver);
    await clickTestId(driver, 'nav-sidebar-home');
    await waitForTestId(driver, 'session-row');
    expect(await texts(driver, 'session-row')).toEqual([`00:00 · John Smith · Ended ${localEnd}\nFinished`]);
  });
});
