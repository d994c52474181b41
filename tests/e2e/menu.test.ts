// The application menu's accelerator, pressed as a user would (real key events under the test's X
// display), sends "open-settings" with a null payload to the pages, from any window.
import { execFileSync } from 'node:child_process';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { invokeHost } from './support/host-invoke';
import { display, launchApp, type LaunchedApp } from './support/launch-app';

function xdotool(...args: string[]): string {
  return execFileSync('xdotool', args, { env: { ...process.env, DISPLAY: display() }, encoding: 'utf8' }).trim();
}

/** The X window whose title is `title`, among the program's windows. */
function xWindow(app: LaunchedApp, title: string): string {
  const ids = xdotool('search', '--pid', String(app.process.pid), '--onlyvisible', '--name', `^${title}$`).split('\n');
  if (!ids[0]) throw new Error(`no window titled ${title}`);
  return ids[ids.length - 1];
}

function pressCtrlComma(windowId: string) {
  // Without a window manager the input focus is set directly; the keys then go through XTEST.
  xdotool('windowfocus', '--sync', windowId);
  xdotool('key', '--clearmodifiers', 'ctrl+comma');
}

describe('the application menu', () => {
  let app: LaunchedApp;

  beforeAll(async () => {
    app = await launchApp();
    // A listener in the main page records every "open-settings" it receives.
    await app.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      window.__settingsEvents = [];
      const id = window.__host.addListener('open-settings', (payload) => window.__settingsEvents.push(payload));
      window.__host.invoke('core.event.listen', { event: 'open-settings', handler: id }).then(() => done(), done);`);
  });

  afterAll(async () => {
    await app?.stop();
  });

  const received = () => app.driver.executeScript<unknown[]>('return window.__settingsEvents');

  it('sends open-settings with a null payload when Ctrl+comma is pressed in the main window', async () => {
    await app.driver.executeScript('document.title = "Menu test main"');
    await app.driver.wait(async () => {
      try {
        return Boolean(xWindow(app, 'Menu test main'));
      } catch {
        return false;
      }
    }, 10_000);
    pressCtrlComma(xWindow(app, 'Menu test main'));
    await app.driver.wait(async () => (await received()).length >= 1, 10_000, 'no open-settings arrived');
    expect(await received()).toEqual([null]);
  });

  it('sends the same event from a second window', async () => {
    // The interface itself may have opened the settings window on the first event.
    const windows = await invokeHost(app.driver, 'core.window.get_all_windows');
    if (!(windows as { value: string[] }).value.includes('settings')) {
      const created = await invokeHost(app.driver, 'core.webview.create_webview_window', {
        label: 'settings',
        options: { url: 'index.html?view=settings', title: 'Settings', width: 400, height: 300 },
      });
      expect(created, JSON.stringify(created)).toMatchObject({ ok: true });
    }
    // The window takes its page's title; give it one of the test's own once the page has loaded.
    await app.driver.switchTo().window('settings');
    await app.driver.wait(async () => (await app.driver.executeScript('return document.readyState')) === 'complete', 10_000);
    await app.driver.executeScript('document.title = "Menu test second"');
    await app.driver.switchTo().window('main');
    const before = (await received()).length;
    await app.driver.wait(async () => {
      try {
        return Boolean(xWindow(app, 'Menu test second'));
      } catch {
        return false;
      }
    }, 10_000);
    pressCtrlComma(xWindow(app, 'Menu test second'));
    await app.driver.wait(async () => (await received()).length > before, 10_000, 'no open-settings from the second window');
    expect((await received()).slice(before)).toEqual([null]);
  });
});
