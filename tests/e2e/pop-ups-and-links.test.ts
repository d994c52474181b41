// Who a page is, as the host tells it apart: a pop-up a page writes keeps no rights of its opener's
// window whatever it does to window.opener; a link that the user follows opens the default program
// only from a window allowed to open addresses; page-made addresses are for frames, never the
// top-level page; and texts with a lone surrogate reach the host.
import { chmod, mkdir, readFile, writeFile } from 'node:fs/promises';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { invokeHost } from './support/host-invoke';
import { launchApp, type LaunchedApp } from './support/launch-app';
import { enterWindow, openWindow } from './support/windows';

const sleep = (ms: number) => new Promise((resolve) => setTimeout(resolve, ms));

let app: LaunchedApp;
beforeAll(async () => {
  app = await launchApp();
});
afterAll(async () => {
  await app?.stop();
});

/** Opens a pop-up that the current page writes itself (as the print path does), lets the pop-up's
 *  own script run `inPopUp`, and answers what the host says to `name` from there. */
async function fromWrittenPopUp(opener: string, inPopUp: string, name: string, args: unknown) {
  const { driver } = app;
  await enterWindow(driver, opener);
  const before = await driver.getAllWindowHandles();
  await driver.executeScript(
    `window.__popup = window.open('', '_blank');
     window.__popup.document.write('<p>print</p><script>' + arguments[0] + '<' + '/script>');
     window.__popup.document.close();`,
    inPopUp,
  );
  await driver.wait(async () => (await driver.getAllWindowHandles()).length > before.length, 10_000);
  const popup = (await driver.getAllWindowHandles()).find((h) => !before.includes(h))!;
  await driver.switchTo().window(popup);
  try {
    return await invokeHost(driver, name, args);
  } finally {
    await driver.switchTo().window(opener);
    await driver.executeScript('window.__popup.close()');
  }
}

describe('a pop-up that a page writes', () => {
  const cutOff = 'window.opener = null;';

  it('keeps the host commands but gets no host service, also with window.opener set to null', async () => {
    expect(await fromWrittenPopUp('main', cutOff, 'greet', { name: 'x' })).toMatchObject({ ok: true });
    for (const [name, args] of [
      ['core.window.get_all_windows', {}],
      ['sql.load', { db: 'sqlite:patients.db' }],
    ] as const) {
      expect(await fromWrittenPopUp('main', cutOff, name, args)).toEqual({
        ok: false,
        error: `Command ${name} not allowed by ACL`,
        errorType: 'string',
      });
    }
  });

  it("gets none of the settings window's rights either", async () => {
    await openWindow(app.driver, 'settings', 'index.html?view=settings');
    expect(await fromWrittenPopUp('settings', cutOff, 'dialog.message', { message: 'x' })).toEqual({
      ok: false,
      error: 'Command dialog.message not allowed by ACL',
      errorType: 'string',
    });
  });
});

describe('a link the user follows', () => {
  let opened: string;

  // A stand-in default program for http and https addresses: it writes each address it is given
  // into a file.
  beforeAll(async () => {
    const applications = path.join(app.env.XDG_DATA_HOME!, 'applications');
    opened = path.join(app.home, 'opened.txt');
    const browser = path.join(app.home, 'probe-browser.sh');
    await mkdir(applications, { recursive: true });
    await writeFile(opened, '');
    await writeFile(browser, `#!/bin/sh\necho "$1" >> '${opened}'\n`);
    await chmod(browser, 0o755);
    await writeFile(
      path.join(applications, 'probe-browser.desktop'),
      `[Desktop Entry]\nType=Application\nName=Probe browser\nExec=${browser} %u\n` +
        'MimeType=x-scheme-handler/http;x-scheme-handler/https;\n',
    );
    await writeFile(
      path.join(app.env.XDG_CONFIG_HOME!, 'mimeapps.list'),
      '[Default Applications]\nx-scheme-handler/http=probe-browser.desktop\nx-scheme-handler/https=probe-browser.desktop\n',
    );
  });

  async function follow(window: string, href: string): Promise<void> {
    await enterWindow(app.driver, window);
    await app.driver.executeScript(
      `const link = document.createElement('a');
       link.href = arguments[0];
       link.textContent = 'link';
       document.body.appendChild(link);
       link.click();
       link.remove();`,
      href,
    );
  }

  it('opens the default program from the main window, and nothing from the settings window', async () => {
    await follow('main', 'https://example.com/from-main');
    await app.driver.wait(async () => (await readFile(opened, 'utf8')).includes('from-main'), 10_000, 'nothing opened');
    expect(await app.driver.getCurrentUrl()).toBe('sanvelora://localhost/index.html');

    if (!(await app.driver.getAllWindowHandles()).includes('settings')) {
      await openWindow(app.driver, 'settings', 'index.html?view=settings');
    }
    await follow('settings', 'https://example.com/from-settings');
    await sleep(2000);
    expect(await readFile(opened, 'utf8')).toBe('https://example.com/from-main\n');
    expect(await app.driver.getCurrentUrl()).toBe('sanvelora://localhost/index.html?view=settings');
  });
});

describe('page-made addresses', () => {
  it('show in frames, but the window does not leave its own page for one', async () => {
    const { driver } = app;
    await enterWindow(driver, 'main');
    const framed = await driver.executeAsyncScript<string[]>(`
      const done = arguments[arguments.length - 1];
      const sources = ['about:blank', URL.createObjectURL(new Blob(['<p>blob</p>'], { type: 'text/html' })), 'data:text/html,<p>data</p>'];
      Promise.all(sources.map((src) => new Promise((resolve) => {
        const frame = document.createElement('iframe');
        frame.onload = () => { resolve(frame.contentDocument ? frame.contentDocument.body.innerText : 'opaque'); frame.remove(); };
        frame.src = src;
        document.body.appendChild(frame);
      }))).then(done);`);
    expect(framed).toEqual(['', 'blob', 'opaque']);

    for (const target of [`'about:blank'`, `URL.createObjectURL(new Blob(['<p>x</p>'], { type: 'text/html' }))`]) {
      await driver.executeScript(`location.href = ${target}`);
      await sleep(1000);
      await enterWindow(driver, 'main');
      expect(await driver.getCurrentUrl(), target).toBe('sanvelora://localhost/index.html');
    }
  });
});

describe('texts with half an emoji', () => {
  it('reach the host as U+FFFD through the bridge, and a request the host cannot decode is answered so', async () => {
    const { driver } = app;
    await enterWindow(driver, 'main');
    // Made in the page: the test's own requests to the automation server carry no lone surrogate.
    const greeting = await driver.executeAsyncScript<unknown>(`
      const done = arguments[arguments.length - 1];
      window.__host.invoke('greet', { name: 'Arta ' + String.fromCharCode(0xd83d) }).then(done, (e) => done({ refused: e }));`);
    expect(greeting).toMatch(/^Hello, Arta \ufffd! /);
    // The same text posted past the bridge script.
    const raw = await driver.executeAsyncScript<{ ok: boolean; error?: string }>(`
      const done = arguments[arguments.length - 1];
      window.webkit.messageHandlers.__sanvelora.postMessage({ token: 'x', name: 'greet', args: { name: String.fromCharCode(0xd800) } })
        .then(() => done({ ok: true }), (e) => done({ ok: false, error: String(e && e.message || e) }));`);
    expect(raw.ok).toBe(false);
    expect(raw.error).toMatch(/^the host could not decode the request: .*surrogate/);
  });
});
