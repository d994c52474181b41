// The WebDriver automation server, driven by the unmodified selenium-webdriver client: sessions,
// windows, elements, typing, scripts, screenshots, the console log and the user-prompt commands;
// then the port variable, a port already taken, the guard against requests from web pages, and
// the refusal of every other account of the computer.
import { execFile } from 'node:child_process';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { By, Key, error, until } from 'selenium-webdriver';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';
import { display, launchApp, startProgram, type LaunchedApp } from './support/launch-app';
import { canActAsOtherAccount, getRequest, requestAsOtherAccount } from './support/other-account';
import { occupyPort, plainRequest, portInUse } from './support/plain-http';
import { decodePng, isPng } from './support/png';
import { installProbe, probeState } from './support/probe-page';

const run = promisify(execFile);

describe('a WebDriver session on the main window', () => {
  let app: LaunchedApp;

  beforeAll(async () => {
    app = await launchApp();
  });

  afterAll(async () => {
    await app?.stop();
  });

  beforeEach(async () => {
    await installProbe(app.driver);
  });

  it('lists the windows by their labels and reads the title', async () => {
    const { driver } = app;
    expect(await driver.getAllWindowHandles()).toEqual(['main']);
    expect(await driver.getWindowHandle()).toBe('main');
    expect(await driver.getTitle()).toBe('Sanvelora');
    await driver.switchTo().window('main');
    await expect(driver.switchTo().window('no-such-window')).rejects.toBeInstanceOf(error.NoSuchWindowError);
  });

  it('finds an element and clicks it as a pointer would', async () => {
    const { driver } = app;
    await driver.findElement(By.id('probe-button')).click();
    const state = await probeState(driver);
    expect(state.clicks).toBe(1);
    expect(state.events).toEqual(['pointerdown', 'mousedown', 'pointerup', 'mouseup', 'click']);
    expect(await driver.findElements(By.css('#probe button'))).toHaveLength(2);
    await expect(driver.findElement(By.css('#no-such-thing'))).rejects.toBeInstanceOf(error.NoSuchElementError);
    await expect(driver.findElement(By.css('#('))).rejects.toBeInstanceOf(error.InvalidSelectorError);
  });

  it('types into an input that tracks its value the way React does, and reads the text back', async () => {
    const { driver } = app;
    const input = driver.findElement(By.id('probe-input'));
    await input.sendKeys('Artx', Key.BACK_SPACE, 'a');
    const state = await probeState(driver);
    expect(state.changes).toEqual(['A', 'Ar', 'Art', 'Artx', 'Art', 'Arta']);
    expect(state.keys.slice(0, 2)).toEqual(['A:65', 'r:82']);
    expect(state.keys).toContain('Backspace:8');
    expect(await input.getAttribute('value')).toBe('Arta');
    expect(await driver.findElement(By.id('probe-mirror')).getText()).toBe('Arta');
  });

  it('moves the caret and the focus and submits a form with the special keys', async () => {
    const { driver } = app;
    const input = driver.findElement(By.id('probe-input'));
    await input.sendKeys('ac', Key.ARROW_LEFT, 'b', Key.END, 'd');
    expect(await input.getAttribute('value')).toBe('abcd');
    await input.sendKeys(Key.TAB);
    const focused = await driver.switchTo().activeElement();
    expect(await focused.getAttribute('id')).toBe('probe-next');
    // Leaving the field it was typed into reports the change, as after a person's typing.
    expect((await probeState(driver)).changeEvents).toBe(1);

    await driver.findElement(By.id('probe-form-input')).sendKeys('x', Key.ENTER);
    expect((await probeState(driver)).submits).toBe(1);
  });

  it('clears a field and reports the change', async () => {
    const { driver } = app;
    const input = driver.findElement(By.id('probe-input'));
    await input.sendKeys('abc');
    await input.clear();
    expect(await input.getAttribute('value')).toBe('');
    const state = await probeState(driver);
    expect(state.changes.at(-1)).toBe('');
    await expect(driver.findElement(By.id('probe-button')).clear()).rejects.toBeInstanceOf(error.InvalidElementStateError);
  });

  it('runs scripts with arguments, synchronous and asynchronous, and the async one invokes greet', async () => {
    const { driver } = app;
    const button = await driver.findElement(By.id('probe-button'));
    expect(await driver.executeScript('return [arguments[0] + 1, arguments[1].id]', 41, button)).toEqual([42, 'probe-button']);
    const same = await driver.executeScript<import('selenium-webdriver').WebElement>('return arguments[0]', button);
    expect(await same.getAttribute('id')).toBe('probe-button');
    const greeting = await driver.executeAsyncScript<string>(
      `const [name, done] = arguments;
       window.__host.invoke('greet', { name }).then(done, (e) => done('failed: ' + e));`,
      'Drita',
    );
    expect(greeting).toMatch(/^Hello, Drita! /);
    await expect(driver.executeScript('throw new Error("from the page")')).rejects.toThrow(/from the page/);
    await driver.manage().setTimeouts({ script: 200 });
    await expect(driver.executeAsyncScript('/* never calls back */')).rejects.toBeInstanceOf(error.ScriptTimeoutError);
    await driver.manage().setTimeouts({ script: 30_000 });
  });

  it('waits for an element up to the implicit wait time', async () => {
    const { driver } = app;
    await driver.executeScript(`setTimeout(() => {
      const late = document.createElement('span'); late.id = 'probe-late'; late.textContent = 'late';
      document.getElementById('probe').appendChild(late);
    }, 300)`);
    await driver.manage().setTimeouts({ implicit: 5000 });
    try {
      expect(await driver.findElement(By.id('probe-late')).getText()).toBe('late');
    } finally {
      await driver.manage().setTimeouts({ implicit: 0 });
    }
  });

  it('tells shown from hidden elements and refuses a click on a covered one', async () => {
    const { driver } = app;
    expect(await driver.findElement(By.id('probe-button')).isDisplayed()).toBe(true);
    expect(await driver.findElement(By.id('probe-hidden')).isDisplayed()).toBe(false);
    expect(await driver.findElement(By.id('probe-hidden')).getText()).toBe('');
    await expect(driver.findElement(By.id('probe-covered')).click()).rejects.toBeInstanceOf(
      error.ElementClickInterceptedError,
    );
  });

  it('saves a screenshot that is a PNG of the page, and one of an element', async () => {
    const { driver } = app;
    const [width, height] = await driver.executeScript<[number, number]>('return [innerWidth, innerHeight]');
    const png = Buffer.from(await driver.takeScreenshot(), 'base64');
    const file = path.join(app.home, 'screenshot.png');
    await writeFile(file, png);
    expect(isPng(png)).toBe(true);
    const picture = decodePng(png);
    expect([picture.width, picture.height]).toEqual([width, height]);
    // The red square in the bottom right corner, and the white panel in the top left.
    expect(picture.pixel(width - 50, height - 50).slice(0, 3)).toEqual([255, 0, 0]);
    expect(picture.pixel(2, 2).slice(0, 3)).toEqual([255, 255, 255]);

    const square = decodePng(Buffer.from(await driver.findElement(By.id('probe-square')).takeScreenshot(), 'base64'));
    expect([square.width, square.height]).toEqual([100, 100]);
    expect(square.pixel(0, 0).slice(0, 3)).toEqual([255, 0, 0]);
    expect(square.pixel(99, 99).slice(0, 3)).toEqual([255, 0, 0]);
  });

  it('gives the pages console messages and uncaught errors as the browser log', async () => {
    const { driver } = app;
    await driver.manage().logs().get('browser'); // what start-up logged
    await driver.executeScript(`
      console.warn('probe warning', { count: 2 });
      console.error(new TypeError('probe failure'));
      setTimeout(() => { throw new Error('probe uncaught'); }, 0);`);
    await driver.sleep(200);
    const entries = (await driver.manage().logs().get('browser')).map((e) => [e.level.name, e.message]);
    expect(entries).toContainEqual(['WARNING', 'probe warning {"count":2}']);
    expect(entries).toContainEqual(['SEVERE', 'TypeError: probe failure']);
    expect(entries.some(([level, message]) => level === 'SEVERE' && /probe uncaught/.test(message))).toBe(true);
    // Taken once.
    expect(await driver.manage().logs().get('browser')).toEqual([]);
  });

  it('answers the confirmation and message boxes through the user-prompt commands', async () => {
    const { driver } = app;
    await expect(driver.switchTo().alert()).rejects.toBeInstanceOf(error.NoSuchAlertError);

    for (const [answerWith, expected] of [['accept', true], ['dismiss', false]] as const) {
      await driver.executeScript(`window.__answer = 'pending';
        window.confirm('Delete the visit?').then((v) => { window.__answer = v; });`);
      const box = await driver.wait(until.alertIsPresent(), 10_000);
      expect(await box.getText()).toBe('Delete the visit?');
      if (answerWith === 'accept') await box.accept();
      else await box.dismiss();
      await driver.wait(async () => (await driver.executeScript('return window.__answer')) !== 'pending', 5000);
      expect(await driver.executeScript('return window.__answer')).toBe(expected);
    }

    await driver.executeScript(`window.alert('Saved')`);
    const message = await driver.wait(until.alertIsPresent(), 10_000);
    expect(await message.getText()).toBe('Saved');
    await message.accept();
    await expect(driver.switchTo().alert()).rejects.toBeInstanceOf(error.NoSuchAlertError);
  });

  it('opens only the applications own pages, and a reload ends the old element references', async () => {
    const { driver } = app;
    const button = await driver.findElement(By.id('probe-button'));
    await driver.get('sanvelora://localhost/index.html?view=settings');
    expect(await driver.getCurrentUrl()).toBe('sanvelora://localhost/index.html?view=settings');
    // W3C Navigate To takes absolute URLs only.
    await expect(driver.get('index.html')).rejects.toBeInstanceOf(error.InvalidArgumentError);
    await expect(button.click()).rejects.toBeInstanceOf(error.StaleElementReferenceError);
    await expect(driver.get('https://example.com/')).rejects.toBeInstanceOf(error.InvalidArgumentError);
    expect(await driver.getCurrentUrl()).toBe('sanvelora://localhost/index.html?view=settings');
    await driver.get('sanvelora://localhost/index.html');
    await driver.navigate().refresh();
    expect(await driver.getCurrentUrl()).toBe('sanvelora://localhost/index.html');
  });

  it('does not keep an element it has given a reference to once the page has dropped it', async () => {
    const { driver } = app;
    // The page learns when the element is collected; a part of a page (a closed screen) stays
    // as long as any of its elements does.
    await driver.executeScript(`
      const el = document.createElement('div');
      el.id = 'dropped-probe';
      el.textContent = 'soon gone';
      document.body.append(el);
      window.__droppedProbe = { collected: false };
      window.__droppedProbe.registry = new FinalizationRegistry(() => { window.__droppedProbe.collected = true; });
      window.__droppedProbe.registry.register(el, 'dropped-probe');`);
    const element = await driver.findElement(By.id('dropped-probe'));
    expect(await element.getText()).toBe('soon gone');
    await driver.executeScript(`document.getElementById('dropped-probe').remove()`);
    // Garbage that lives long enough to bring on a full collection, then is dropped.
    const churn = `
      const done = arguments[0];
      let kept = [];
      const step = (n) => {
        for (let i = 0; i < 100000; i++) kept.push({ i, text: 'x' + i });
        if (n > 0) return setTimeout(() => step(n - 1), 10);
        kept = null;
        setTimeout(() => done(window.__droppedProbe.collected), 50);
      };
      step(10);`;
    await driver.wait(async () => (await driver.executeAsyncScript<boolean>(churn)) === true, 30_000, 'the dropped element was kept');
    await expect(element.click()).rejects.toBeInstanceOf(error.StaleElementReferenceError);
  });

  it('refuses plain requests with an Origin header or a Host that is not its own', async () => {
    const { port } = app;
    expect((await plainRequest(port)).status).toBe(200);
    expect((await plainRequest(port, { headers: { Host: `localhost:${port}` } })).status).toBe(200);
    const refused: Record<string, string>[] = [
      { Origin: 'http://evil.example' },
      { Origin: `http://127.0.0.1:${port}` },
      { Host: `evil.example:${port}` },
      { Host: '127.0.0.1' },
    ];
    for (const headers of refused) {
      const r = await plainRequest(port, { headers });
      expect(r.status, JSON.stringify(headers)).toBe(403);
      expect((r.json as { value: { error: string } }).value.error).toBeTruthy();
    }
    // A refused request runs nothing: a page cannot start a session.
    const body = JSON.stringify({ capabilities: {} });
    const start = await plainRequest(port, { method: 'POST', path: '/session', body, headers: { Origin: 'http://evil.example' } });
    expect(start.status).toBe(403);
  });

  it.skipIf(!canActAsOtherAccount)('serves no other account of the computer, not even its status, and runs nothing for it', async () => {
    const { driver, port } = app;
    const session = (await driver.getSession()).getId();
    const post = (target: string, body: string) =>
      `POST ${target} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nContent-Type: application/json\r\n` +
      `Content-Length: ${Buffer.byteLength(body)}\r\nConnection: close\r\n\r\n${body}`;
    const requests = [
      getRequest(port, '/status'),
      post('/session', JSON.stringify({ capabilities: {} })),
      post(`/session/${session}/execute/sync`, JSON.stringify({ script: 'window.__otherAccount = true', args: [] })),
    ];
    for (const request of requests) {
      const met = await requestAsOtherAccount(port, request);
      expect(met.startsWith('HTTP/1.1 403 Forbidden\r\n'), met).toBe(true);
      const { value } = JSON.parse(met.slice(met.indexOf('\r\n\r\n') + 4)) as { value: { error: string; message: string } };
      expect(value.error).toBe('unknown error');
      expect(value.message).toContain('another account of this computer (uid 65534)');
    }
    expect(await driver.executeScript('return window.__otherAccount === undefined')).toBe(true);
    expect((await plainRequest(port)).status).toBe(200);
  });
});

describe('the server port', () => {
  it('is the one the port variable gives, a leading plus sign allowed', async (context) => {
    if (await portInUse(4446)) context.skip('port 4446 is in use by another program');
    const app = await launchApp({ env: { SANVELORA_WEBDRIVER_PORT: '+4446' }, port: 4446 });
    try {
      expect(await app.driver.getAllWindowHandles()).toEqual(['main']);
    } finally {
      await app.stop();
    }
  });

  it('is 4445 when the port variable is not a port, and there too only its own name is let in', async (context) => {
    if (await portInUse(4445)) context.skip('port 4445 is in use by another program');
    const app = await launchApp({ env: { SANVELORA_WEBDRIVER_PORT: 'abc' }, port: 4445 });
    try {
      expect(await app.driver.getAllWindowHandles()).toEqual(['main']);
      expect((await plainRequest(4445, { headers: { Host: 'evil.example:4445' } })).status).toBe(403);
      expect((await plainRequest(4445, { headers: { Origin: 'http://localhost:4445' } })).status).toBe(403);
    } finally {
      await app.stop();
    }
  });

  it('being taken does not keep the program from starting', async () => {
    const taker = await occupyPort();
    const port = (taker.address() as import('node:net').AddressInfo).port;
    const program = await startProgram({ port });
    try {
      // The main window appears, and the program keeps running without its server.
      await run('xdotool', ['search', '--sync', '--onlyvisible', '--pid', String(program.process.pid)], {
        env: { ...process.env, DISPLAY: display() },
        timeout: 30_000,
      });
      await new Promise((r) => setTimeout(r, 500));
      expect(program.running(), program.output()).toBe(true);
      expect(program.output()).toMatch(/automation server is not running: .*127\.0\.0\.1:\d+/);
    } finally {
      await program.stop();
      taker.close();
    }
  });
});
