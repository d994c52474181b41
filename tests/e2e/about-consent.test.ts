// The About screen's support thread and the consent dialog end to end on the loopback build, with
// a fake backend on its backend port.
import { until, type WebDriver } from 'selenium-webdriver';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { clickInMainWindow, pressInMainWindow } from './shell/accelerator';
import { acceptMessageBox } from './shell/message-box';
import { ONBOARDED, clickTestId, hasTestId, readSetting, reload, runSql, start, textOf, waitForTestId } from './shell/page';
import { startElsewhereServer } from './support/elsewhere-server';
import { loopbackBackendKey, startFakeBackend, type BackendRequest, type FakeBackend } from './support/fake-backend';
import { invokeHost } from './support/host-invoke';
import { display, loopbackProgramPath, type LaunchedApp } from './support/launch-app';
import { setInput } from './support/set-input';

const MESSAGE_FUNCTION = '/functions/v1/sanvelora-message';
const NOT_SENT = "Your answer is saved, but your clinic's details could not be sent.";
const CONSENT_FUNCTION = '/functions/v1/sanvelora-consent';

let backend: FakeBackend;
let app: LaunchedApp | undefined;

beforeAll(async () => {
  backend = await startFakeBackend();
});
afterAll(async () => {
  await backend.close();
});
afterEach(async () => {
  await app?.stop();
  app = undefined;
  backend.requests = [];
});

async function launch(settings: Record<string, string>): Promise<WebDriver> {
  app = await start({ program: loopbackProgramPath, settings, language: 'en' });
  return app.driver;
}

function expectBackendHeaders(request: BackendRequest) {
  expect(request.method).toBe('POST');
  expect(request.headers.apikey).toBe(loopbackBackendKey);
  expect(request.headers['content-type']).toBe('application/json');
  expect(request.headers.authorization).toBeUndefined();
}

async function waitUntil(check: () => boolean | Promise<boolean>, what: string, driver: WebDriver) {
  await driver.wait(async () => await check(), 10_000, what);
}

describe('the support thread', () => {
  it('lists, sends a first message with the contact and shows the reloaded thread; a failing backend keeps the text', async () => {
    let thread: unknown = { contactName: null, phone: null, messages: [] };
    backend.answer = (request) => {
      if (request.path !== MESSAGE_FUNCTION) return { status: 404, body: '' };
      if (JSON.parse(request.body).action === 'send') {
        thread = {
          contactName: 'Ana Hoxha',
          phone: '069 123',
          messages: [
            { sender: 'clinic', body: 'Hello there', created_at: '2026-03-01T09:00:00Z' },
            { sender: 'tolmark', body: 'Hi Ana', created_at: '2026-03-01T09:05:00Z' },
          ],
        };
        return { status: 201, body: '' };
      }
      return { status: 200, body: JSON.stringify(thread) };
    };
    const driver = await launch(ONBOARDED);
    const deviceId = await readSetting(driver, 'device_id');
    expect(deviceId).toMatch(/^[0-9a-f-]{36}$/);
    await clickTestId(driver, 'nav-sidebar-about');
    await waitForTestId(driver, 'support-thread-empty');
    const [list] = backend.of(MESSAGE_FUNCTION);
    expectBackendHeaders(list);
    expect(list.body).toBe(`{"action":"list","app":"sanvelora","device_id":"${deviceId}"}`);

    await setInput(driver, 'support-name', '  Ana Hoxha ');
    await setInput(driver, 'support-phone', ' 069 123 ');
    await setInput(driver, 'support-message-input', '\n Hello there  ');
    await clickTestId(driver, 'support-send');
    await waitForTestId(driver, 'support-message');
    const sends = backend.of(MESSAGE_FUNCTION).filter((r) => JSON.parse(r.body).action === 'send');
    expect(sends.map((r) => r.body)).toEqual([
      `{"action":"send","app":"sanvelora","device_id":"${deviceId}","contactName":"Ana Hoxha","phone":"069 123","body":"Hello there"}`,
    ]);
    expectBackendHeaders(sends[0]);
    const senders = await driver.executeScript<string[]>(
      `return [...document.querySelectorAll('[data-testid="support-message-sender"]')].map((e) => e.innerText)`,
    );
    expect(senders).toEqual(['You', 'Tolmark']);
    expect(await hasTestId(driver, 'support-name')).toBe(false);
    expect(await hasTestId(driver, 'support-phone')).toBe(false);

    backend.answer = () => ({ status: 500, body: 'x' });
    expect(await invokeHost(driver, 'send_message', { deviceId, body: 'b' })).toEqual({
      ok: false,
      error: 'failed to send message: x',
      errorType: 'string',
    });
    expect(await invokeHost(driver, 'list_messages', { deviceId })).toEqual({
      ok: false,
      error: 'failed to load messages: x',
      errorType: 'string',
    });
    await setInput(driver, 'support-message-input', 'Still there?');
    await clickTestId(driver, 'support-send');
    await driver.wait(until.alertIsPresent(), 10_000, 'no message box');
    expect(await driver.switchTo().alert().getText()).toBe('Could not send your message. Please try again.');
    await driver.switchTo().alert().accept();
    expect(await driver.executeScript(`return document.querySelector('[data-testid="support-message-input"]').value`)).toBe(
      'Still there?',
    );
    expect(await textOf(driver, 'about-screen')).not.toContain('failed to');
  });
});

describe('the consent dialog', () => {
  const FIRST_ASK = { onboarding_completed: 'true', desktop_shortcut_prompted: 'true', clinic_name: 'Drita', email: 'info@drita.example' };

  async function askAgain(driver: WebDriver) {
    await runSql(driver, "DELETE FROM settings WHERE key = 'data_sharing_consent'");
    await reload(driver);
    await waitForTestId(driver, 'consent-dialog');
  }

  async function acceptAndWaitForClose(driver: WebDriver) {
    await clickTestId(driver, 'consent-accept');
    await waitUntil(async () => !(await hasTestId(driver, 'consent-dialog')), 'the dialog stays open', driver);
  }

  it('sends the record on Accept and stores "accepted", also when the backend fails or is down, telling the user it was not sent', async () => {
    backend.answer = () => ({ status: 200, body: '{}' });
    const driver = await launch(FIRST_ASK);
    const deviceId = await readSetting(driver, 'device_id');
    await waitForTestId(driver, 'consent-dialog');
    await acceptAndWaitForClose(driver);
    const [record] = backend.of(CONSENT_FUNCTION);
    expectBackendHeaders(record);
    expect(record.body).toBe(`{"app":"sanvelora","device_id":"${deviceId}","clinic_name":"Drita","email":"info@drita.example","phone":null}`);
    expect(await readSetting(driver, 'data_sharing_consent')).toBe('accepted');

    backend.answer = () => ({ status: 500, body: 'not now' });
    await askAgain(driver);
    expect(await invokeHost(driver, 'submit_consent', { deviceId })).toEqual({
      ok: false,
      error: 'consent submission failed: not now',
      errorType: 'string',
    });
    await acceptAndWaitForClose(driver);
    expect(await acceptMessageBox(driver)).toBe(NOT_SENT);
    expect(await readSetting(driver, 'data_sharing_consent')).toBe('accepted');

    await backend.close();
    try {
      await askAgain(driver);
      const down = await invokeHost(driver, 'submit_consent', { deviceId });
      expect(down.ok).toBe(false);
      expect(String((down as { error: unknown }).error)).toContain('127.0.0.1');
      expect(String((down as { error: unknown }).error)).not.toContain('consent submission failed');
      await acceptAndWaitForClose(driver);
      expect(await acceptMessageBox(driver)).toBe(NOT_SENT);
      expect(await readSetting(driver, 'data_sharing_consent')).toBe('accepted');
    } finally {
      backend = await startFakeBackend();
    }
  });

  it('stores "rejected" and sends nothing on Reject; Escape stores nothing and the dialog comes back', async () => {
    const driver = await launch(FIRST_ASK);
    await waitForTestId(driver, 'consent-dialog');
    await clickTestId(driver, 'consent-reject');
    await waitUntil(async () => !(await hasTestId(driver, 'consent-dialog')), 'the dialog stays open', driver);
    expect(await readSetting(driver, 'data_sharing_consent')).toBe('rejected');
    expect(backend.of(CONSENT_FUNCTION)).toEqual([]);

    await askAgain(driver);
    pressInMainWindow(app!.process.pid!, display(), 'Escape');
    await waitUntil(async () => !(await hasTestId(driver, 'consent-dialog')), 'Escape did not close the dialog', driver);
    expect(await readSetting(driver, 'data_sharing_consent')).toBeNull();
    await reload(driver);
    await waitForTestId(driver, 'consent-dialog');
    expect(backend.of(CONSENT_FUNCTION)).toEqual([]);
  });
});

describe('a backend that trickles or redirects', () => {
  const DEADLINE_TEXT = 'no complete answer within 4 s; the request was given up';
  const LONG_THREAD = JSON.stringify({ contactName: null, phone: null, messages: [{ sender: 'tolmark', body: 'x'.repeat(200), created_at: '2026-03-01T09:00:00Z' }] });

  /** Lines the pages wrote to their console as errors since `from` (a length of the program's
   *  output, which holds them: "<place>: CONSOLE ERROR …", "CONSOLE JS ERROR …"), unhandled
   *  rejections included. */
  const consoleErrors = (from: number) =>
    app!.output().slice(from).split('\n').filter((line) => /\bCONSOLE (JS )?ERROR\b/.test(line));

  it('ends the thread load and a consent record at their deadline, and the page says the thread could not be loaded', async () => {
    backend.answer = () => ({ status: 200, body: LONG_THREAD, trickle: true });
    const driver = await launch(ONBOARDED);
    const outputBefore = app!.output().length;
    const deviceId = await readSetting(driver, 'device_id');
    await clickTestId(driver, 'nav-sidebar-about');
    await waitForTestId(driver, 'support-loading');
    const started = Date.now();
    await waitForTestId(driver, 'support-thread-load-failed', 10_000);
    expect(Date.now() - started).toBeLessThan(8_000);
    expect(await textOf(driver, 'support-thread-load-failed')).toBe(
      'Could not load the messages. Check the internet connection and open this page again.',
    );
    expect(await hasTestId(driver, 'support-thread-empty')).toBe(false);
    expect(await hasTestId(driver, 'support-message-input')).toBe(true);

    for (const [name, args] of [
      ['list_messages', { deviceId }],
      ['submit_consent', { deviceId }],
    ] as const) {
      const asked = Date.now();
      expect(await invokeHost(driver, name, args)).toEqual({ ok: false, error: DEADLINE_TEXT, errorType: 'string' });
      expect(Date.now() - asked).toBeGreaterThanOrEqual(4_000);
      expect(Date.now() - asked).toBeLessThan(8_000);
    }
    expect(consoleErrors(outputBefore)).toEqual([]);
  });

  it('refuses a 302 to another host, which sees neither the key nor the message', async () => {
    const elsewhere = await startElsewhereServer('{"contactName":null,"phone":null,"messages":[]}');
    try {
      backend.answer = () => ({ status: 302, body: '', headers: { Location: elsewhere.url(MESSAGE_FUNCTION) } });
      const driver = await launch(ONBOARDED);
      const deviceId = await readSetting(driver, 'device_id');
      const refused = { ok: false, error: 'the server answered 302, a redirect, which is not followed', errorType: 'string' };
      expect(await invokeHost(driver, 'send_message', { deviceId, contactName: 'Ana', phone: '069', body: 'private' })).toEqual(refused);
      expect(await invokeHost(driver, 'list_messages', { deviceId })).toEqual(refused);
      expect(await invokeHost(driver, 'submit_consent', { deviceId, email: 'a@b.example' })).toEqual(refused);
      expect(backend.requests).toHaveLength(3);
      expect(elsewhere.requests).toEqual([]);
    } finally {
      await elsewhere.close();
    }
  });

  it('lets the consent dialog be closed with Escape while its record trickles: the window is usable at once, and "accepted" is stored when the record has ended, told if it was not sent', async () => {
    backend.answer = () => ({ status: 200, body: 'x'.repeat(100), trickle: true });
    const driver = await launch({ onboarding_completed: 'true', desktop_shortcut_prompted: 'true', clinic_name: 'Drita', email: 'info@drita.example' });
    await waitForTestId(driver, 'consent-dialog');
    const outputBefore = app!.output().length;
    await clickTestId(driver, 'consent-accept');
    await waitUntil(async () => (await textOf(driver, 'consent-accept')) === 'Saving…', 'Accept does not show it is saving', driver);
    await waitUntil(() => backend.of(CONSENT_FUNCTION).length === 1, 'the record was not sent', driver);

    const pressed = Date.now();
    pressInMainWindow(app!.process.pid!, display(), 'Escape');
    await waitUntil(async () => !(await hasTestId(driver, 'consent-dialog')), 'Escape did not close the dialog', driver);
    expect(Date.now() - pressed).toBeLessThan(2_000);
    // A pointer click on the side navigation reaches it: no overlay is left over the window.
    const { x, y, pageHeight } = await driver.executeScript<{ x: number; y: number; pageHeight: number }>(`
      const box = document.querySelector('[data-testid="nav-sidebar-about"]').getBoundingClientRect();
      return { x: box.x + box.width / 2, y: box.y + box.height / 2, pageHeight: window.innerHeight };`);
    clickInMainWindow(app!.process.pid!, display(), x, y, pageHeight);
    await waitForTestId(driver, 'about-screen', 3_000);
    expect(Date.now() - pressed).toBeLessThan(4_000);

    await waitUntil(async () => (await readSetting(driver, 'data_sharing_consent')) === 'accepted', 'the late answer was not stored', driver);
    expect(backend.of(CONSENT_FUNCTION)).toHaveLength(1);
    expect(await hasTestId(driver, 'consent-dialog')).toBe(false);
    // The trickling record ends at its deadline: the user is told, and the console holds that
    // failure alone.
    expect(await acceptMessageBox(driver)).toBe(NOT_SENT);
    expect(consoleErrors(outputBefore).map((line) => line.replace(/^.*CONSOLE ERROR /, ''))).toEqual([
      `[consent] a write failed: ${DEADLINE_TEXT}`,
    ]);
  });
});
