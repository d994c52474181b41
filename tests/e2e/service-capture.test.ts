// Service capture in the real program, in English and in a time zone east of UTC, from a visit's
// detail: the consultation form's vital signs (a decimal comma, a paste), inline suggestions in
// Therapy with their keys, the draft saved by itself, finalising, editing a final item after the
// confirmation, a word learnt over three blurs, the count badge at the end of the ghost under
// earlier lines, a simple service's notes, and the doses of a
// pediatric item recorded on the local date.
import { Key, type WebDriver } from 'selenium-webdriver';
import { afterEach, describe, expect, it } from 'vitest';
import { ONBOARDED, clickTestId, hasTestId, runSql, start, textOf, waitForTestId, sleep, byTestId, selectRows as rows } from './shell/page';
import type { LaunchedApp } from './support/launch-app';

let app: LaunchedApp | undefined;
afterEach(async () => {
  await app?.stop();
  app = undefined;
});

const THERAPY = 'suggest-consultation.prescriptions';
const ASSESSMENT = 'suggest-consultation.assessment';

interface FieldState {
  value: string;
  start: number;
  end: number;
  focused: boolean;
  disabled: boolean;
}

/** A field's text, its selection, and whether it has the focus. */
function fieldState(driver: WebDriver, id: string): Promise<FieldState> {
  return driver.executeScript(
    `const el = document.querySelector('[data-testid="' + arguments[0] + '"]');
     return { value: el.value, start: el.selectionStart, end: el.selectionEnd, focused: document.activeElement === el, disabled: el.disabled };`,
    id,
  );
}

/** The ghost: the selected text after the caret, or "" when nothing is selected. */
async function ghostOf(driver: WebDriver, id: string): Promise<string> {
  const field = await fieldState(driver, id);
  return field.value.slice(field.start, field.end);
}

/** The local calendar date of the program's clock and zone. */
const localToday = (driver: WebDriver) =>
  driver.executeScript<string>(`
    const d = new Date();
    const pad = (n) => String(n).padStart(2, '0');
    return d.getFullYear() + '-' + pad(d.getMonth() + 1) + '-' + pad(d.getDate());`);

/** A patient in the clinic for a visit booked today at 07:00, opened from the schedule. */
async function openVisit(driver: WebDriver): Promise<void> {
  const today = await localToday(driver);
  await runSql(
    driver,
    `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
     VALUES (1, 'Arta', 'Hoxha', 'P-1', '2024-05-06', 'female', '+355 69 001', 'Tirana')`,
  );
  await runSql(
    driver,
    `INSERT INTO sessions (patient_id, status, scheduled_at, scheduled_duration_minutes, started_at, sync_id) VALUES (1, 'active', $1, 15, $2, 'visit-1')`,
    [`${today}T07:00`, new Date().toISOString()],
  );
  await clickTestId(driver, 'nav-sidebar-schedule');
  await clickTestId(driver, `chip-${today}-07:00`);
  await clickTestId(driver, 'session-popover-open');
  await waitForTestId(driver, 'session-detail');
}

/** Adds the catalogue service of that name to the open visit, which opens its capture form. */
async function addService(driver: WebDriver, name: string): Promise<number> {
  await clickTestId(driver, 'visit-add-service');
  await waitForTestId(driver, 'add-service-option');
  const picked = await driver.executeScript<boolean>(
    `const option = [...document.querySelectorAll('[data-testid="add-service-option"]')]
       .find((o) => o.querySelector('[data-testid="add-service-name"]').innerText === arguments[0]);
     if (!option) return false;
     option.click();
     return true;`,
    name,
  );
  expect(picked).toBe(true);
  await waitForTestId(driver, 'session-service-form');
  await driver.wait(async () => !(await hasTestId(driver, 'service-form-loading')), 10_000);
  const [{ id }] = await rows<{ id: number }>(driver, 'SELECT MAX(id) AS id FROM session_services');
  return id;
}

async function openItem(driver: WebDriver, itemId: number): Promise<void> {
  await waitForTestId(driver, 'session-detail');
  await driver.executeScript(
    `document.querySelector('[data-testid="visit-item"][data-item-id="' + arguments[0] + '"] [data-testid="visit-item-open"]').click()`,
    itemId,
  );
  await waitForTestId(driver, 'session-service-form');
  await driver.wait(async () => !(await hasTestId(driver, 'service-form-loading')), 10_000);
}

async function itemRow(driver: WebDriver, itemId: number) {
  const [row] = await rows<{ status: string; sync_id: string }>(driver, 'SELECT status, sync_id FROM session_services WHERE id = $1', [itemId]);
  return row;
}

async function events(driver: WebDriver, syncId: string): Promise<string[]> {
  const found = await rows<{ event_type: string }>(driver, 'SELECT event_type FROM activities WHERE entity_sync_id = $1 ORDER BY id', [syncId]);
  return found.map((e) => e.event_type);
}

describe('capturing a consultation', () => {
  it('filters vitals, completes words in Therapy, saves the draft, finalises and edits after a confirmation', async () => {
    app = await start({ settings: ONBOARDED, language: 'en', tz: 'Europe/Tirane' });
    const { driver } = app;
    await openVisit(driver);
    const itemId = await addService(driver, 'Konsultë');
    expect(await textOf(driver, 'session-service-form')).toContain('Vitals');

    // A decimal comma is a point; a paste of a value with its unit keeps the number.
    await byTestId(driver, 'consultation-temperature').sendKeys('36,6');
    expect(await byTestId(driver, 'consultation-temperature').getAttribute('value')).toBe('36.6');
    await driver.executeScript(`
      const el = document.querySelector('[data-testid="consultation-temperature"]');
      el.focus();
      el.select();
      Object.getOwnPropertyDescriptor(HTMLInputElement.prototype, 'value').set.call(el, '37.5 °C');
      el.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertFromPaste', data: '37.5 °C' }));`);
    expect(await byTestId(driver, 'consultation-temperature').getAttribute('value')).toBe('37.5');

    // The ghost completes one of the two seeded names, selected, in grey, with the count badge.
    const therapy = byTestId(driver, THERAPY);
    await therapy.sendKeys('amox');
    const names = ['Amoxicillin', 'Amoxicillin + Clavulanate'];
    const first = await fieldState(driver, THERAPY);
    expect(first.value.slice(0, first.start)).toBe('amox');
    expect(names.map((n) => `amox${n.slice(4)}`)).toContain(first.value);
    expect(first.end).toBe(first.value.length);
    expect(await textOf(driver, `${THERAPY}-count`)).toBe('1/2 ↓↑');
    const selection = await driver.executeScript<{ background: string; color: string }>(
      `const s = getComputedStyle(document.querySelector('[data-testid="${THERAPY}"]'), '::selection');
       return { background: s.backgroundColor, color: s.color };`,
    );
    expect(selection).toEqual({ background: 'rgb(241, 243, 245)', color: 'rgb(134, 142, 150)' });

    await therapy.sendKeys(Key.ARROW_DOWN);
    const second = await fieldState(driver, THERAPY);
    expect(second.value).not.toBe(first.value);
    expect(names.map((n) => `amox${n.slice(4)}`)).toContain(second.value);
    expect(await textOf(driver, `${THERAPY}-count`)).toBe('2/2 ↓↑');

    await therapy.sendKeys(Key.TAB);
    const accepted = await fieldState(driver, THERAPY);
    expect(accepted).toMatchObject({ value: `${second.value} `, start: second.value.length + 1, end: second.value.length + 1, focused: true });

    // Backspace with a ghost removes just the ghost.
    await therapy.sendKeys('ibu');
    expect(await ghostOf(driver, THERAPY)).toBe('profen');
    await therapy.sendKeys(Key.BACK_SPACE);
    expect(await fieldState(driver, THERAPY)).toMatchObject({ value: `${accepted.value}ibu`, start: accepted.value.length + 3 });
    expect(await ghostOf(driver, THERAPY)).toBe('');

    // After Escape no ghost returns on a click in the field.
    await therapy.sendKeys('p');
    expect(await ghostOf(driver, THERAPY)).toBe('rofen');
    await therapy.sendKeys(Key.ESCAPE);
    await therapy.click();
    expect(await fieldState(driver, THERAPY)).toMatchObject({ value: `${accepted.value}ibup` });
    expect(await ghostOf(driver, THERAPY)).toBe('');

    // Enter with a ghost completes the word and adds no line break.
    await therapy.sendKeys(' para');
    expect(await ghostOf(driver, THERAPY)).toBe('cetamol');
    await therapy.sendKeys(Key.ENTER);
    const therapyText = `${accepted.value}ibup paracetamol `;
    expect((await fieldState(driver, THERAPY)).value).toBe(therapyText);

    await byTestId(driver, ASSESSMENT).sendKeys('Acute bronchitis');
    await sleep(1600);
    const [draft] = await rows<Record<string, string>>(
      driver,
      'SELECT temperature, prescriptions, assessment FROM general_consultation_service WHERE session_service_id = $1',
      [itemId],
    );
    expect(draft).toEqual({ temperature: '37.5', prescriptions: therapyText, assessment: 'Acute bronchitis' });
    const { sync_id: syncId, status } = await itemRow(driver, itemId);
    expect(status).toBe('draft');

    // Finalize returns to the visit, whose row shows the assessment.
    await clickTestId(driver, 'service-form-finalize');
    await waitForTestId(driver, 'session-detail');
    await driver.wait(async () => (await textOf(driver, 'service-item-summary')) === 'Acute bronchitis', 10_000);
    expect((await itemRow(driver, itemId)).status).toBe('final');
    expect(await events(driver, syncId)).toEqual(['session_service.added', 'session_service.finalized']);

    // Reopened it is read-only until the edit is confirmed; the saved edit is marked.
    await openItem(driver, itemId);
    expect((await fieldState(driver, ASSESSMENT)).disabled).toBe(true);
    expect(await hasTestId(driver, 'service-form-edited')).toBe(false);
    await clickTestId(driver, 'service-form-edit');
    await waitForTestId(driver, 'edit-finalized-confirm');
    expect(await driver.executeScript<string>(`return document.querySelector('.mantine-Modal-title').innerText`)).toBe('Edit this visit?');
    await clickTestId(driver, 'edit-finalized-confirm');
    await driver.wait(async () => !(await fieldState(driver, ASSESSMENT)).disabled, 5_000);
    await byTestId(driver, ASSESSMENT).sendKeys(', viral');
    await clickTestId(driver, 'service-form-save');
    await waitForTestId(driver, 'session-detail');
    await driver.wait(async () => (await events(driver, syncId)).length === 3, 10_000);
    expect(await events(driver, syncId)).toEqual(['session_service.added', 'session_service.finalized', 'session_service.edited_after_final']);
    const [edited] = await rows<{ assessment: string }>(driver, 'SELECT assessment FROM general_consultation_service WHERE session_service_id = $1', [itemId]);
    expect(edited.assessment).toBe('Acute bronchitis, viral');

    await openItem(driver, itemId);
    expect(await textOf(driver, 'service-form-edited')).toMatch(/^Edited \S/);
  }, 120_000);

  it('offers a word left in Assessment over three blurs, places the badge under earlier lines, keeps simple notes under their key and records a pediatric item’s doses on the local date', async () => {
    app = await start({ settings: ONBOARDED, language: 'en', tz: 'Europe/Tirane' });
    const { driver } = app;
    await runSql(driver, `INSERT INTO services (name, price, duration_minutes, capture_kind) VALUES ('Injection', 5, 15, 'simple'), ('Checkup', 20, 30, 'pediatric')`);
    await openVisit(driver);
    await addService(driver, 'Konsultë');

    const assessment = byTestId(driver, ASSESSMENT);
    const plan = byTestId(driver, 'suggest-consultation.plan');
    await assessment.sendKeys('Pharyngitis');
    await plan.click(); // first blur
    await assessment.click();
    await plan.click(); // second blur
    await assessment.sendKeys(' Phar');
    expect(await ghostOf(driver, ASSESSMENT)).toBe('');
    await plan.click(); // third blur
    await assessment.click();
    await driver.wait(async () => (await ghostOf(driver, ASSESSMENT)) === 'yngitis', 5_000);
    expect((await fieldState(driver, ASSESSMENT)).value).toBe('Pharyngitis Pharyngitis');

    // Under wrapped lines and earlier paragraphs the count badge sits at the end of the ghost, where
    // a copy of the whole text laid out in the field's box puts it.
    const therapy = byTestId(driver, THERAPY);
    await therapy.click();
    await driver.executeScript(
      `const el = document.querySelector('[data-testid="${THERAPY}"]');
       Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(el, arguments[0]);
       el.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertFromPaste' }));`,
      `${'Paracetamol 500 mg three times a day after meals, '.repeat(6)}\nIbuprofen 400 mg\n\nthen `,
    );
    await therapy.sendKeys('amox');
    const placed = await driver.executeScript<{ badge: [number, number]; copy: [number, number] }>(
      `const el = document.querySelector('[data-testid="${THERAPY}"]');
       const badge = document.querySelector('[data-testid="${THERAPY}-count"]');
       const computed = getComputedStyle(el);
       const copy = document.createElement('div');
       Object.assign(copy.style, { position: 'absolute', top: '0', left: '-9999px', visibility: 'hidden', whiteSpace: 'pre-wrap', overflowWrap: 'break-word' });
       for (const p of ['boxSizing', 'width', 'paddingTop', 'paddingRight', 'paddingBottom', 'paddingLeft', 'borderTopWidth', 'borderRightWidth',
         'borderBottomWidth', 'borderLeftWidth', 'borderStyle', 'fontFamily', 'fontSize', 'fontWeight', 'fontStyle', 'letterSpacing',
         'textTransform', 'lineHeight', 'wordSpacing', 'tabSize']) copy.style[p] = computed[p];
       copy.textContent = el.value.slice(0, el.selectionEnd);
       const span = document.createElement('span');
       span.textContent = '.';
       copy.appendChild(span);
       document.body.appendChild(copy);
       const result = { badge: [parseFloat(badge.style.left), parseFloat(badge.style.top)], copy: [span.offsetLeft - el.scrollLeft + 4, span.offsetTop - el.scrollTop] };
       copy.remove();
       return result;`,
    );
    expect(placed.copy[1]).toBeGreaterThan(60);
    expect(placed.badge).toEqual(placed.copy);
    await clickTestId(driver, 'service-form-back');

    await addService(driver, 'Injection');
    expect(await hasTestId(driver, 'suggest-session.notes')).toBe(true);
    expect(await textOf(driver, 'session-service-form')).toContain('Notes');
    await clickTestId(driver, 'service-form-back');

    // A pediatric draft whose stored value holds two doses.
    const pediatricId = await addService(driver, 'Checkup');
    expect(await hasTestId(driver, 'pediatric-visit-form')).toBe(true);
    await clickTestId(driver, 'service-form-back');
    await waitForTestId(driver, 'session-detail');
    await driver.wait(async () => (await rows(driver, 'SELECT 1 FROM pediatric_consultation_service WHERE session_service_id = $1', [pediatricId])).length === 1, 10_000);
    await runSql(driver, 'UPDATE pediatric_consultation_service SET vaccines_given = $1 WHERE session_service_id = $2', [
      JSON.stringify([{ vaccineName: 'DTaP', doseNumber: 1 }, { vaccineName: 'Polio', doseNumber: 2 }]),
      pediatricId,
    ]);
    await openItem(driver, pediatricId);
    await clickTestId(driver, 'service-form-finalize');
    await waitForTestId(driver, 'session-detail');
    await driver.wait(async () => (await rows(driver, 'SELECT 1 FROM pediatric_vaccinations')).length === 2, 10_000);
    const today = await localToday(driver);
    expect(await rows(driver, 'SELECT patient_id, vaccine_key, dose_number, administered_at, notes FROM pediatric_vaccinations ORDER BY id')).toEqual([
      { patient_id: 1, vaccine_key: 'DTaP', dose_number: 1, administered_at: today, notes: null },
      { patient_id: 1, vaccine_key: 'Polio', dose_number: 2, administered_at: today, notes: null },
    ]);
  }, 120_000);
});
