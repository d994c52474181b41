// Service capture benchmark (a script, not a test): the consultation form's Therapy field holding
// 5,000 characters, with the 50 seeded drug names as its terms; the time from a keystroke that
// starts a word ("a", which the drug names beginning with A complete) to the animation frame that
// draws the ghost, measured in the page,
// beside the same keystroke in a plain text area of the same text and size added to the page.
// Aim: within one frame (16 ms) of the plain text area.
// Run:  npx vitest run --config tools/bench/vitest.config.ts tools/bench/serviceCapture.bench.ts
import type { WebDriver } from 'selenium-webdriver';
import { it } from 'vitest';
import { ONBOARDED, clickTestId, runSql, start, waitForTestId } from '../../tests/e2e/shell/page';

const KEYSTROKES = 60;
const WARM_UP = 10;
const TEXT_LENGTH = 5000;
const THERAPY = 'suggest-consultation.prescriptions';

/** 5,000 characters of prescriptions ending in a space, where the next word begins. */
function therapyText(): string {
  const line = 'Paracetamol 500 mg 3x1 for 5 days;\n';
  const tail = ' ';
  return line.repeat(Math.ceil(TEXT_LENGTH / line.length)).slice(0, TEXT_LENGTH - tail.length) + tail;
}

// The page's side: a keystroke as the browser delivers it (key down, the edit at the caret with
// its input events, key up), timed to the next animation frame. The field ends up as before for
// the next keystroke: Backspace takes the ghost away, a second one the typed letter.
const PAGE = `
  window.__bench = {
    setText(field, text) {
      Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(field, text);
      field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType: 'insertFromPaste', data: text }));
    },
    key(field, key, text) {
      const down = field.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
      if (down) {
        const start = field.selectionStart, end = field.selectionEnd, value = field.value;
        let next, caret, inputType;
        if (text) { next = value.slice(0, start) + text + value.slice(end); caret = start + text.length; inputType = 'insertText'; }
        else { const from = start === end ? start - 1 : start; next = value.slice(0, from) + value.slice(end); caret = from; inputType = 'deleteContentBackward'; }
        if (field.dispatchEvent(new InputEvent('beforeinput', { bubbles: true, cancelable: true, inputType, data: text || null }))) {
          Object.getOwnPropertyDescriptor(HTMLTextAreaElement.prototype, 'value').set.call(field, next);
          field.setSelectionRange(caret, caret);
          field.dispatchEvent(new InputEvent('input', { bubbles: true, inputType, data: text || null }));
        }
      }
      field.dispatchEvent(new KeyboardEvent('keyup', { key, bubbles: true, cancelable: true }));
    },
  };`;

const TIMED = `
  const [selector, done] = arguments;
  const field = document.querySelector(selector);
  const bench = window.__bench;
  field.focus();
  const started = performance.now();
  bench.key(field, 'a', 'a');
  requestAnimationFrame(() => {
    const ms = performance.now() - started;
    const ghost = field.value.slice(field.selectionStart, field.selectionEnd);
    bench.key(field, 'Backspace');
    if (ghost !== '') bench.key(field, 'Backspace');
    requestAnimationFrame(() => done({ ms, ghost, length: field.value.length }));
  });`;

const median = (times: number[]) => [...times].sort((a, b) => a - b)[Math.floor(times.length / 2)];
function summary(times: number[]): string {
  const sorted = [...times].sort((a, b) => a - b);
  return `${median(times).toFixed(1)} ms (95th percentile ${sorted[Math.ceil(0.95 * sorted.length) - 1].toFixed(1)} ms)`;
}

async function openTherapy(driver: WebDriver): Promise<void> {
  const today = await driver.executeScript<string>(
    `const d = new Date(); const pad = (n) => String(n).padStart(2, '0');
     return d.getFullYear() + '-' + pad(d.getMonth() + 1) + '-' + pad(d.getDate());`,
  );
  await runSql(
    driver,
    `INSERT INTO patients (id, first_name, last_name, personal_number, date_of_birth, gender, phone, city)
     VALUES (1, 'Arta', 'Hoxha', 'P-1', '1990-05-06', 'female', '+355 69 001', 'Tirana')`,
  );
  await runSql(driver, `INSERT INTO sessions (patient_id, status, scheduled_at, scheduled_duration_minutes, started_at, sync_id) VALUES (1, 'active', $1, 15, $2, 'visit-1')`, [`${today}T07:00`, new Date().toISOString()]);
  await clickTestId(driver, 'nav-sidebar-schedule');
  await clickTestId(driver, `chip-${today}-07:00`);
  await clickTestId(driver, 'session-popover-open');
  await clickTestId(driver, 'visit-add-service');
  await waitForTestId(driver, 'add-service-option');
  await clickTestId(driver, 'add-service-option');
  await waitForTestId(driver, THERAPY);
}

it('prints the time from a keystroke to the ghost drawn in a long Therapy text beside a plain text area', async () => {
  const app = await start({ settings: ONBOARDED, language: 'en' });
  const { driver } = app;
  try {
    await openTherapy(driver);
    const text = therapyText();
    await driver.executeScript(PAGE);
    await driver.executeScript(
      `const [selector, text] = arguments;
       const therapy = document.querySelector(selector);
       therapy.focus();
       window.__bench.setText(therapy, text);
       const plain = document.createElement('textarea');
       plain.rows = therapy.rows;
       plain.style.cssText = 'position: fixed; left: 0; bottom: 0; width: ' + therapy.offsetWidth + 'px; font: ' + getComputedStyle(therapy).font;
       plain.dataset.testid = 'bench-plain';
       plain.value = text;
       document.body.appendChild(plain);`,
      `[data-testid="${THERAPY}"]`,
      text,
    );
    await driver.wait(async () => (await driver.executeScript<number>(`return document.querySelector('[data-testid="${THERAPY}"]').value.length`)) === TEXT_LENGTH, 10_000);

    // Each field in a run of its own, so that the focus stays in it (leaving Therapy counts its
    // words in the background).
    const run = async (selector: string, ghosted: boolean): Promise<number[]> => {
      const times: number[] = [];
      for (let stroke = 0; stroke < KEYSTROKES + WARM_UP; stroke += 1) {
        const timed = await driver.executeAsyncScript<{ ms: number; ghost: string; length: number }>(TIMED, selector);
        if ((timed.ghost !== '') !== ghosted || timed.length !== TEXT_LENGTH) {
          throw new Error(`${selector}, keystroke ${stroke}: ghost ${JSON.stringify(timed.ghost)}, ${timed.length} characters`);
        }
        if (stroke >= WARM_UP) times.push(timed.ms);
      }
      return times;
    };
    const therapy = await run(`[data-testid="${THERAPY}"]`, true);
    const plain = await run('[data-testid="bench-plain"]', false);

    console.log(`\nA Therapy text of ${TEXT_LENGTH} characters with the 50 seeded terms, ${KEYSTROKES} keystrokes, median
  keystroke to the frame drawing the ghost      ${summary(therapy)}
  the same keystroke in a plain text area       ${summary(plain)}
  difference of the medians                     ${(median(therapy) - median(plain)).toFixed(1)} ms   (aim: at most 16 ms)`);
  } finally {
    await app.stop();
  }
}, 600_000);
