// The patient record in the real program, in English and in a time zone east of UTC: opened from
// the patient list and from today's visits, the personal information (a pasted text kept clean)
// and guardians saved into the database, an appointment cancelled, the activity paged, the history
// downloaded, and a record with a medical history of 50 MB opened at once, with the whole text a
// keystroke away.
import { execFileSync } from 'node:child_process';
import { existsSync } from 'node:fs';
import path from 'node:path';
import { Key, type WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import {
  ONBOARDED,
  byTestId,
  clickTestId,
  hasTestId,
  reload,
  runSql,
  start,
  storeSettings,
  textOf as shownText,
  waitForTestId,
} from './shell/page';
import type { LaunchedApp } from './support/launch-app';
import { openRecord } from './support/open-record';
import { setInput } from './support/set-input';

let app: LaunchedApp;
let driver: WebDriver;

const rows = <T>(query: string, values: unknown[] = []) => runSql(driver, query, values) as Promise<T[]>;
const texts = (id: string) =>
  driver.executeScript<string[]>(`return [...document.querySelectorAll('[data-testid="${id}"]')].map((e) => e.innerText.trim())`);
const textOf = async (driver: WebDriver, id: string) => (await shownText(driver, id))?.trim() ?? null;
const bodyText = () => driver.executeScript<string>('return document.body.innerText');

/** The local calendar date that many days from today, as the program's clock and zone see it. */
function localDate(offsetDays: number): Promise<string> {
  return driver.executeScript(`
    const d = new Date();
    d.setDate(d.getDate() + ${offsetDays});
    const pad = (n) => String(n).padStart(2, '0');
    return d.getFullYear() + '-' + pad(d.getMonth() + 1) + '-' + pad(d.getDate());`);
}

async function addPatient(id: number, first: string, last: string, extra = ''): Promise<void> {
  await runSql(
    driver,
    `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id${extra ? ', deleted_at' : ''})
     VALUES ($1, $2, $3, $4, '2024-05-03', 'male', '044 000', 'Tirana', $5${extra ? ', $6' : ''})`,
    extra ? [id, first, last, `P-${id}`, `patient-${id}`, extra] : [id, first, last, `P-${id}`, `patient-${id}`],
  );
}

async function addVisit(patientId: number, columns: Record<string, unknown>): Promise<void> {
  const names = ['patient_id', 'patient_sync_id', 'sync_id', ...Object.keys(columns)];
  const values = [patientId, `patient-${patientId}`, `visit-${patientId}-${Object.values(columns).join('-')}`, ...Object.values(columns)];
  await runSql(
    driver,
    `INSERT INTO sessions (${names.join(', ')}) VALUES (${names.map((_, i) => `$${i + 1}`).join(', ')})`,
    values,
  );
}

beforeAll(async () => {
  app = await start({ settings: ONBOARDED, language: 'en', tz: 'Europe/Tirane' });
  driver = app.driver;
  await addPatient(1, 'John', 'Smith');
  await addVisit(1, { status: 'active', started_at: '2026-03-04T23:00:00.000Z', ended_at: '2026-03-04T23:30:00.000Z' });
  await addPatient(2, 'Ana', 'Guardians');
  for (const [name, order, primary] of [['A', 0, 1], ['B', 1, 0], ['C', 2, 0]] as const) {
    await runSql(driver, 'INSERT INTO patient_guardians (patient_id, name, is_primary, sort_order) VALUES (2, $1, $2, $3)', [name, primary, order]);
  }
  await addPatient(3, 'Beni', 'Booked');
  await addVisit(3, { status: 'scheduled', scheduled_at: `${await localDate(7)}T10:00`, scheduled_duration_minutes: 30 });
  await addPatient(4, 'Dita', 'Busy');
  for (let i = 1; i <= 9; i += 1) {
    await runSql(
      driver,
      `INSERT INTO activities (entity_type, entity_sync_id, event_type, occurred_at, payload, device_id, sync_id)
       VALUES ('patient', 'patient-4', 'patient.demographics_updated', $1, '{}', 'e2e', $2)`,
      [`2026-03-0${i} 10:00:00`, `activity-${i}`],
    );
  }
  await addPatient(5, 'Gone', 'Away', '2026-03-01T10:00:00.000Z');
  await addVisit(5, { status: 'scheduled', scheduled_at: `${await localDate(0)}T23:45` });
  await addLongHistory(6, 'Long', 'History');
}, 120_000);

/** A medical history of 50 MB, in lines of some ninety characters: as a backup brings it, in the
 *  row and in the patient's "patient.created" event. */
const LONG_HISTORY_LENGTH = 50_000_000;

async function addLongHistory(id: number, first: string, last: string): Promise<void> {
  await addPatient(id, first, last);
  await runSql(
    driver,
    `UPDATE patients SET medical_history =
       substr(replace(hex(zeroblob($2 / 160 + 1)), '0', 'Hipertension arteriale e kontrolluar me medikamente, kontroll çdo tre muaj te mjeku.' || char(10)),
              1, $2) || 'Fundi i historisë.'
      WHERE id = $1`,
    [id, LONG_HISTORY_LENGTH - 'Fundi i historisë.'.length],
  );
  await runSql(
    driver,
    `INSERT INTO activities (entity_type, entity_sync_id, event_type, occurred_at, payload, device_id, sync_id)
     SELECT 'patient', sync_id, 'patient.created', '2026-01-01 10:00:00',
            json_object('firstName', first_name, 'lastName', last_name, 'medicalHistory', medical_history), 'e2e', 'long-created'
       FROM patients WHERE id = $1`,
    [id],
  );
}

afterAll(async () => {
  await app?.stop();
});

describe('the patient record', () => {
  it('opens from the list with the initials, the name, the birthday and the local day of the last visit', async () => {
    await openRecord(driver, 'John Smith');
    expect(await textOf(driver, 'patient-initials')).toBe('JS');
    expect(await textOf(driver, 'patient-birthday')).toBe('Born May 3, 2024');
    // Ended at 23:30 UTC on 4 March: 00:30 on 5 March in Tirana.
    expect(await textOf(driver, 'patient-last-visit')).toBe('Last visit Mar 5, 2026');
    expect(await texts('past-visit-row')).toEqual(['Mar 5, 2026\nFinished']);

    await storeSettings(driver, { language: 'sq' });
    await reload(driver);
    await openRecord(driver, 'John Smith');
    expect(await textOf(driver, 'patient-birthday')).toBe('Lindur më May 3, 2024');
    await storeSettings(driver, { language: 'en' });
    await reload(driver);
  });

  it('saves the personal information and the guardians, in their new order', async () => {
    await openRecord(driver, 'Ana Guardians');
    await clickTestId(driver, 'patient-edit');
    // Put in as the page's own editing puts in a paste, with a NUL, a C1 control and a direction
    // override, which the box drops at once.
    await waitForTestId(driver, 'edit-city');
    const city = await driver.executeScript<string>(`
      const box = document.querySelector('[data-testid="edit-city"]');
      box.focus();
      box.select();
      document.execCommand('insertText', false, arguments[0]);
      return box.value;`, 'Dur\u0000r\u009Bë\u202Es');
    expect(city).toBe('Durrës');
    await setInput(driver, 'edit-email', 'not an address');
    await setInput(driver, 'guardian-1-name', '');
    await clickTestId(driver, 'guardian-2-remove');
    await clickTestId(driver, 'guardian-add');
    await setInput(driver, 'guardian-2-name', 'D');
    await clickTestId(driver, 'patient-save');
    await driver.wait(async () => !(await hasTestId(driver, 'personal-info-editor')), 10_000, 'the editor stayed open');
    await driver.wait(async () => !(await hasTestId(driver, 'patient-detail-loading')), 10_000, 'the record is still loading');

    expect(await rows('SELECT city, email FROM patients WHERE id = 2')).toEqual([{ city: 'Durrës', email: 'not an address' }]);
    expect(
      await rows(
        `SELECT name, is_primary AS isPrimary, sort_order AS sortOrder, deleted_at IS NOT NULL AS deleted
           FROM patient_guardians WHERE patient_id = 2 ORDER BY id`,
      ),
    ).toEqual([
      { name: 'A', isPrimary: 1, sortOrder: 0, deleted: 0 },
      { name: 'B', isPrimary: 0, sortOrder: 1, deleted: 1 },
      { name: 'C', isPrimary: 0, sortOrder: 2, deleted: 1 },
      { name: 'D', isPrimary: 0, sortOrder: 1, deleted: 0 },
    ]);
    expect((await texts('activity-label'))[0]).toBe('Patient details updated');
    expect(await texts('detail-guardian')).toEqual(['A\nPrimary contact', 'D']);
  });

  it('cancels an appointment of next week after asking, and lists it as cancelled', async () => {
    await openRecord(driver, 'Beni Booked');
    expect(await texts('visit-time-range')).toEqual(['10:00 – 10:30']);
    await clickTestId(driver, 'upcoming-visit-cancel');
    await waitForTestId(driver, 'cancel-visit-dialog');
    expect(await bodyText()).toContain('Cancel appointment?');
    await clickTestId(driver, 'cancel-visit-confirm');
    await driver.wait(async () => (await texts('past-visit-status')).includes('Cancelled'), 10_000, 'no cancelled visit');

    expect(await texts('upcoming-visit-row')).toEqual([]);
    expect(await rows("SELECT status FROM sessions WHERE patient_id = 3")).toEqual([{ status: 'cancelled' }]);
    expect(
      await rows("SELECT COUNT(*) AS n FROM activities WHERE entity_sync_id IN (SELECT sync_id FROM sessions WHERE patient_id = 3) AND event_type = 'session.cancelled'"),
    ).toEqual([{ n: 1 }]);
  });

  it('shows eight of nine activity entries with their total, and all nine after More', async () => {
    await openRecord(driver, 'Dita Busy');
    expect(await texts('activity-row')).toHaveLength(8);
    expect(await textOf(driver, 'activity-badge')).toBe('9');
    await clickTestId(driver, 'activity-more');
    await driver.wait(async () => (await texts('activity-row')).length === 9, 10_000, 'not nine rows');
    expect(await hasTestId(driver, 'activity-more')).toBe(false);
  });

  it('downloads the history as a PDF, a second time beside the first', async () => {
    await openRecord(driver, 'John Smith');
    const downloads = path.join(app.home, 'Downloads');
    for (const name of ['history-John-Smith.pdf', 'history-John-Smith (1).pdf']) {
      await clickTestId(driver, 'patient-export');
      const file = path.join(downloads, name);
      await driver.wait(async () => existsSync(file), 20_000, `no ${name}`);
      await driver.wait(async () => (await textOf(driver, 'patient-export')) === 'Export PDF', 10_000, 'still exporting');
      await driver.wait(
        async () => {
          try {
            return execFileSync('pdfinfo', [file]).toString().includes('Pages:');
          } catch {
            return false;
          }
        },
        10_000,
        `${name} is no readable PDF`,
      );
    }
  });

  it('opens a record with a 50 MB medical history within a second, showing its start, and the whole text by the keyboard', async () => {
    await clickTestId(driver, 'nav-sidebar-home');
    await clickTestId(driver, 'nav-sidebar-patients');
    await driver.wait(async () => (await texts('patient-name')).includes('Long History'), 10_000, 'Long History is not listed');
    // From the click to the frame that draws the record with its name, measured in the page.
    const opened = await driver.executeAsyncScript<number>(`
      const done = arguments[0];
      const name = [...document.querySelectorAll('[data-testid="patient-name"]')].find((e) => e.innerText.trim() === 'Long History');
      const started = performance.now();
      const drawn = () => {
        const record = document.querySelector('[data-testid="patient-detail"]');
        const heading = record?.querySelector('[data-testid="patient-name"]');
        return record && record.style.display !== 'none' && heading?.innerText.trim() === 'Long History';
      };
      const observer = new MutationObserver(() => {
        if (!drawn()) return;
        observer.disconnect();
        requestAnimationFrame(() => done(performance.now() - started));
      });
      observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
      name.click();`);
    expect(opened).toBeLessThan(1000);

    const item = '[data-testid="detail-item"][data-field="medicalHistory"]';
    const start = await driver.executeScript<string>(`return document.querySelector('${item} [data-testid="detail-value"]').innerText`);
    expect(start).toMatch(/^Hipertension arteriale e kontrolluar/);
    expect(start.endsWith('…')).toBe(true);
    expect(start.length).toBeLessThan(1100);

    // The whole text, by the keyboard: the button takes the focus and Enter opens it.
    const showAll = await driver.findElement({ css: `${item} [data-testid="detail-show-all"]` });
    expect(await showAll.getAttribute('aria-label')).toBe('Show all: Medical History');
    await driver.executeScript('arguments[0].focus()', showAll);
    await showAll.sendKeys(Key.ENTER);
    await waitForTestId(driver, 'whole-text', 30_000);
    const whole = await driver.executeScript<{ length: number; end: string; name: string | null; focusable: boolean }>(`
      const region = document.querySelector('[data-testid="whole-text"]');
      const text = region.textContent;
      return { length: text.length, end: text.slice(-18), name: region.getAttribute('aria-label'), focusable: region.tabIndex === 0 };`);
    expect(whole).toEqual({ length: LONG_HISTORY_LENGTH, end: 'Fundi i historisë.', name: 'Medical History', focusable: true });
    // Its end is reached by scrolling, and drawn there.
    const end = await driver.executeAsyncScript<string>(`
      const done = arguments[0];
      const region = document.querySelector('[data-testid="whole-text"]');
      region.scrollTop = region.scrollHeight;
      const settle = (frames) => requestAnimationFrame(() => {
        if (frames > 0 && region.scrollTop + region.clientHeight < region.scrollHeight - 1) region.scrollTop = region.scrollHeight;
        if (frames < 20) return settle(frames + 1);
        const box = region.getBoundingClientRect();
        const last = region.lastElementChild.getBoundingClientRect();
        done(last.bottom <= box.bottom + 1 && last.top < box.bottom ? region.lastElementChild.textContent.slice(-18) : 'not in view');
      });
      settle(0);`);
    expect(end).toBe('Fundi i historisë.');
    await byTestId(driver, 'whole-text').sendKeys(Key.ESCAPE);
    await driver.wait(async () => !(await hasTestId(driver, 'whole-text')), 10_000, 'the whole text stayed open');
  }, 120_000);

  it("shows only the not-found text for a deleted patient opened from today's visits", async () => {
    await clickTestId(driver, 'nav-sidebar-patients');
    await clickTestId(driver, 'nav-sidebar-home');
    await driver.wait(async () => (await texts('session-row')).some((row) => row.includes('Gone Away')), 10_000, 'no visit of Gone Away');
    await driver.executeScript(
      `[...document.querySelectorAll('[data-testid="session-row"]')].find((e) => e.innerText.includes('Gone Away')).click()`,
    );
    await waitForTestId(driver, 'patient-not-found');
    expect(await textOf(driver, 'patient-not-found')).toBe('Patient not found');
    expect(await hasTestId(driver, 'patient-back')).toBe(false);
  });
});
