// Prices as typed into the real program, in Albanian (the default, which writes a decimal comma):
// the price of a visit item on the patient record and the price of a catalogue entry in the
// settings window, each through a table of texts. An amount is stored as its number and shown
// with a point; anything else keeps the form or dialog open with the price's error text and
// stores nothing.
import type { WebDriver } from 'selenium-webdriver';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { ONBOARDED, byTestId, clickTestId, hasTestId, runSql, selectRows, sleep, start, textOf, waitForTestId } from './shell/page';
import type { LaunchedApp } from './support/launch-app';
import { openRecord } from './support/open-record';
import { pickFromCatalogue } from './support/pick-from-catalogue';

const REFUSED = 'Shkruani një shumë të vlefshme: 0 ose më shumë, me më së shumti dy shifra dhjetore.';

/** Each text as typed, and the price it is stored as, or null when it is refused. */
const CASES: Array<[string, string, number | null]> = [
  ['a decimal comma', '12,5', 12.5],
  ['a decimal point', '12.5', 12.5],
  ['a negative amount', '-5', null],
  ['letters', 'abc', null],
  ['an empty entry', '', 0],
  ['a huge amount', '100000000000000000000', null],
  ['three decimals', '12,345', null],
];

let app: LaunchedApp | undefined;
let driver: WebDriver;

const gone = (id: string) => driver.wait(async () => !(await hasTestId(driver, id)), 10_000, `${id} is still shown`);

/** Empties a text entry as a person's edit would reach the page, then types the text key by key. */
async function retype(id: string, text: string): Promise<void> {
  await driver.executeScript(
    `const input = document.querySelector('[data-testid="${id}"]');
     Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(input, '');
     input.dispatchEvent(new Event('input', { bubbles: true }));`,
  );
  if (text !== '') await byTestId(driver, id).sendKeys(text);
}

const item = async (id: number) =>
  (await selectRows<{ price: number; status: string }>(driver, 'SELECT price, status FROM session_services WHERE id = $1', [id]))[0];

beforeAll(async () => {
  app = await start({ settings: ONBOARDED, language: 'sq', tz: 'Europe/Tirane' });
  driver = app.driver;
  await runSql(
    driver,
    `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city, sync_id)
     VALUES (1, 'Arta', 'Hoxha', 'P-1', '1990-05-06', 'female', '044 000', 'Tirana', 'patient-1')`,
  );
  await runSql(
    driver,
    `INSERT INTO services (name, icon, color, price, duration_minutes, capture_kind) VALUES ('Injeksion', 'syringe', 'blue', 15, 10, 'simple')`,
  );
}, 120_000);

afterAll(async () => {
  await app?.stop();
});

describe('the price of a visit item', () => {
  it.each(CASES)('typed with %s (%j) is stored as %s', async (_case, text, stored) => {
    await openRecord(driver, 'Arta Hoxha');
    await clickTestId(driver, 'current-visit-add-service');
    await pickFromCatalogue(driver, 'Injeksion');
    await waitForTestId(driver, 'session-service-form');
    await driver.wait(async () => !(await hasTestId(driver, 'service-form-loading')), 10_000);
    const [{ id }] = await selectRows<{ id: number }>(driver, 'SELECT MAX(id) AS id FROM session_services');
    expect(await item(id)).toEqual({ price: 15, status: 'draft' });

    await clickTestId(driver, 'service-form-modify-price');
    await retype('service-form-price', text);
    await clickTestId(driver, 'service-form-finalize');

    if (stored === null) {
      await waitForTestId(driver, 'service-form-price-error');
      expect(await textOf(driver, 'service-form-price-error')).toBe(REFUSED);
      // The draft saves itself 1200 ms after a change; a refused price is not among what it writes.
      await sleep(2000);
      expect(await item(id)).toEqual({ price: 15, status: 'draft' });
      expect(await hasTestId(driver, 'session-service-form')).toBe(true);
      await clickTestId(driver, 'service-form-back');
      await waitForTestId(driver, 'patient-detail');
      await sleep(500);
      expect(await item(id)).toEqual({ price: 15, status: 'draft' });
      return;
    }
    // Finalised, the form returns to the record, which shows the price with a point.
    await waitForTestId(driver, 'patient-detail');
    await gone('session-service-form');
    expect(await item(id)).toEqual({ price: stored, status: 'final' });
    await driver.wait(async () => !(await hasTestId(driver, 'patient-detail-loading')), 10_000);
    const shown = await driver.executeScript<string | null>(
      `return document.querySelector('[data-testid="visit-item"][data-item-id="${id}"] [data-testid="visit-item-price"]')?.innerText ?? null`,
    );
    expect(shown).toBe(stored === 0 ? null : `€${stored}`);
  });

  it('adds up to the total the card shows: the refused drafts keep their 15', async () => {
    await openRecord(driver, 'Arta Hoxha');
    const expected = CASES.reduce((sum, [, , stored]) => sum + (stored ?? 15), 0);
    expect(await textOf(driver, 'current-visit-total')).toBe(`Totali: €${expected}`);
    const [{ total }] = await selectRows<{ total: number }>(driver, 'SELECT SUM(price) AS total FROM session_services');
    expect(total).toBe(expected);
  });
});

describe('the price of a catalogue entry', () => {
  const services = () =>
    selectRows<{ name: string; price: number }>(driver, 'SELECT name, price FROM services WHERE deleted_at IS NULL ORDER BY id');

  beforeAll(async () => {
    await clickTestId(driver, 'nav-sidebar-settings');
    await driver.wait(async () => (await driver.getAllWindowHandles()).includes('settings'), 15_000, 'no settings window');
    await driver.switchTo().window('settings');
    await clickTestId(driver, 'settings-nav-manage');
    await waitForTestId(driver, 'service-row');
  });

  it.each(CASES)('typed with %s (%j) is stored as %s', async (_case, text, stored) => {
    const before = await services();
    const name = `Shërbim ${before.length}`;
    await clickTestId(driver, 'service-create');
    await waitForTestId(driver, 'service-dialog');
    await byTestId(driver, 'service-dialog-name').sendKeys(name);
    await retype('service-dialog-price', text);
    await clickTestId(driver, 'service-dialog-submit');

    if (stored === null) {
      await waitForTestId(driver, 'service-dialog-price-error');
      expect(await textOf(driver, 'service-dialog-price-error')).toBe(REFUSED);
      await sleep(500);
      expect(await services()).toEqual(before);
      expect(await hasTestId(driver, 'service-dialog')).toBe(true);
      await clickTestId(driver, 'service-dialog-cancel');
      await gone('service-dialog');
      return;
    }
    await gone('service-dialog');
    expect(await services()).toEqual([...before, { name, price: stored }]);
    // The row's price as shown: false while the row is not listed, null when it shows none.
    const rowPrice = () =>
      driver.executeScript<string | null | false>(
        `const row = [...document.querySelectorAll('[data-testid="service-row"]')]
           .find((r) => r.querySelector('[data-testid="service-row-name"]').innerText.trim() === arguments[0]);
         if (!row) return false;
         return row.querySelector('[data-testid="service-row-price"]')?.innerText.trim() ?? null;`,
        name,
      );
    await driver.wait(async () => (await rowPrice()) !== false, 10_000, `${name} is not listed`);
    const shown = await rowPrice();
    expect(shown).toBe(stored === 0 ? null : `€${stored}`);
  });
});
