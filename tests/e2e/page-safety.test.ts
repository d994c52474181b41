// The shell takes invocations only from the application's own top-level pages, and a webview never
// leaves the application's scheme.
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { invokeHost } from './support/host-invoke';
import { launchApp, type LaunchedApp } from './support/launch-app';

describe('page safety', () => {
  let app: LaunchedApp;

  beforeAll(async () => {
    app = await launchApp();
  });

  afterAll(async () => {
    await app?.stop();
  });

  it('refuses invocations from a page that is not one of the application, and host services to a pop-up', async () => {
    const { driver } = app;
    const popupAnswers = async (script: string) => {
      const before = await driver.getAllWindowHandles();
      await driver.executeScript(script);
      await driver.wait(async () => (await driver.getAllWindowHandles()).length > before.length, 10_000);
      const popup = (await driver.getAllWindowHandles()).find((h) => !before.includes(h))!;
      expect(popup).toMatch(/^popup-/);
      await driver.switchTo().window(popup);
      try {
        return {
          greet: await invokeHost(driver, 'greet', { name: 'x' }),
          windows: await invokeHost(driver, 'core.window.get_all_windows'),
        };
      } finally {
        await driver.switchTo().window('main');
        await driver.executeScript('window.__popup.close()');
      }
    };
    // A blank pop-up is no page of the application.
    const blank = await popupAnswers('window.__popup = window.open("about:blank", "_blank");');
    const refused = { ok: false, error: "invocations are accepted only from the application's own pages", errorType: 'string' };
    expect(blank.greet).toEqual(refused);
    expect(blank.windows).toEqual(refused);
    // A pop-up the page writes itself (the print path) takes the page's address: the host's own
    // commands answer there, but its label grants no host service.
    const written = await popupAnswers(
      'window.__popup = window.open("", "_blank"); window.__popup.document.write("<p>print</p>"); window.__popup.document.close();',
    );
    expect(written.greet).toMatchObject({ ok: true });
    expect(written.windows).toEqual({ ok: false, error: 'Command core.window.get_all_windows not allowed by ACL', errorType: 'string' });
  });

  it('refuses invocations that do not come through the bridge', async () => {
    const answer = await app.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      window.webkit.messageHandlers.__sanvelora.postMessage({ token: 'guess', name: 'greet', args: { name: 'x' } })
        .then((v) => done({ ok: true, v }), (e) => done({ ok: false, error: String(e && e.message || e) }));`);
    expect(answer).toEqual({ ok: false, error: "invocation refused: it did not come from the application's bridge" });
  });

  it('stays on the application scheme when the page tries to go elsewhere', async () => {
    const { driver } = app;
    for (const target of ['https://example.com/', 'file:///etc/passwd', 'data:text/html,<p>x</p>']) {
      await driver.executeScript(`location.href = ${JSON.stringify(target)}`);
      await new Promise((r) => setTimeout(r, 500));
      expect(await driver.getCurrentUrl(), target).toBe('sanvelora://localhost/index.html');
    }
  });
});
