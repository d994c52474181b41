// The WebDriver server as the W3C standard has it, driven by two clients the other tests do not
// use: the protocol in plain HTTP over one kept-alive connection, and WebdriverIO's remote().
// One program serves every case: capabilities, user prompts (the page's own and the program's
// boxes) under each prompt behaviour, navigation that answers once the window is there, and the
// errors of unknown references, relative addresses and clearing.
import { execFile } from 'node:child_process';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { promisify } from 'node:util';
import { afterAll, afterEach, beforeAll, describe, expect, it } from 'vitest';
import { remote } from 'webdriverio';
import { startReady, type RunningProgram } from './support/launch-app';
import { w3cClient, type W3cAnswer, type W3cClient } from './support/w3c-client';

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';
const SHADOW = 'shadow-6066-11e4-a52e-4f735466cecf';
const ROOT = 'sanvelora://localhost/index.html';

describe('the WebDriver server to the W3C standard', () => {
  let program: RunningProgram;
  let w3c: W3cClient;

  beforeAll(async () => {
    program = await startReady({});
    w3c = w3cClient(program.port);
  });

  afterEach(async () => {
    // A prompt a failed case left open, and its session, do not carry over to the next case.
    await w3c.send('POST', w3c.session('/alert/dismiss')).catch(() => undefined);
    await w3c.endSession();
  });

  afterAll(async () => {
    w3c?.close();
    await program?.stop();
  });

  const script = (body: string, args: unknown[] = []) =>
    w3c.send('POST', w3c.session('/execute/sync'), { script: body, args });

  /** The reference of the first element the CSS selector finds in the current document. */
  const elementId = async (css: string) =>
    ((await w3c.send('POST', w3c.session('/element'), { using: 'css selector', value: css })).value as Record<string, string>)[ELEMENT];

  /** Waits, command by command, until a user prompt is open; answers its text. */
  async function promptText(): Promise<string> {
    const until = Date.now() + 10_000;
    for (;;) {
      const answer = await w3c.send('GET', w3c.session('/alert/text'));
      if (answer.status === 200) return answer.value as string;
      expect(answer.value.error).toBe('no such alert');
      if (Date.now() > until) throw new Error('no user prompt opened within 10 s');
      await new Promise((r) => setTimeout(r, 25));
    }
  }

  async function endSession() {
    expect((await w3c.send('DELETE', w3c.session(''))).status).toBe(200);
    await w3c.endSession();
  }

  it('refuses unknown capabilities and invalid values, and honours or refuses what is asked', async () => {
    const cases: { caps: Record<string, unknown>; status: number; error?: string; answer?: Record<string, unknown> }[] = [
      { caps: { platform: 'LINUX' }, status: 400, error: 'invalid argument' },
      { caps: { chromeOptions: { args: [] } }, status: 400, error: 'invalid argument' },
      { caps: { unhandledPromptBehavior: 'DISMISS' }, status: 400, error: 'invalid argument' },
      { caps: { pageLoadStrategy: 'eager' }, status: 500, error: 'session not created' },
      { caps: { unhandledPromptBehavior: 'accept' }, status: 200, answer: { unhandledPromptBehavior: 'accept' } },
      { caps: { pageLoadStrategy: 'none' }, status: 200, answer: { pageLoadStrategy: 'none' } },
      { caps: {}, status: 200, answer: { pageLoadStrategy: 'normal', unhandledPromptBehavior: 'dismiss and notify' } },
    ];
    for (const c of cases) {
      const answer = await w3c.newSession(c.caps);
      expect(answer.status, JSON.stringify(c.caps)).toBe(c.status);
      if (c.error) expect(answer.value.error, JSON.stringify(c.caps)).toBe(c.error);
      if (c.answer) {
        expect(answer.value.capabilities, JSON.stringify(c.caps)).toMatchObject(c.answer);
        await endSession();
      }
    }
  });

  it('sees every user prompt and handles it as the session asked, and no command waits on one', async () => {
    const openPagePrompt = `setTimeout(() => { window.__answer = prompt('Your name?', 'Ana'); }, 0)`;
    const openProgramBox = `window.__answer = 'pending'; window.confirm('Delete the visit?').then((v) => { window.__answer = v; })`;
    const cases: {
      behavior?: string;
      open: string;
      text: string;
      command: [method: 'GET' | 'POST', path: string, body?: unknown];
      error?: string;
      answer: unknown;
    }[] = [
      { open: openPagePrompt, text: 'Your name?', command: ['GET', '/title'], error: 'unexpected alert open', answer: null },
      { open: openPagePrompt, text: 'Your name?', command: ['GET', '/screenshot'], error: 'unexpected alert open', answer: null },
      { behavior: 'accept', open: openPagePrompt, text: 'Your name?', command: ['POST', '/element', { using: 'css selector', value: 'body' }], answer: 'Ana' },
      { behavior: 'dismiss', open: openPagePrompt, text: 'Your name?', command: ['GET', '/url'], answer: null },
      { open: openProgramBox, text: 'Delete the visit?', command: ['GET', '/source'], error: 'unexpected alert open', answer: false },
      { behavior: 'accept and notify', open: openProgramBox, text: 'Delete the visit?', command: ['GET', '/title'], error: 'unexpected alert open', answer: true },
    ];
    for (const c of cases) {
      const what = `${c.behavior ?? 'default'}: ${c.open.slice(0, 40)} then ${c.command[1]}`;
      expect((await w3c.newSession(c.behavior ? { unhandledPromptBehavior: c.behavior } : {})).status).toBe(200);
      expect((await script(c.open)).status, what).toBe(200);
      expect(await promptText(), what).toBe(c.text);
      const answer = await w3c.send(c.command[0], w3c.session(c.command[1]), c.command[2]);
      if (c.error) {
        expect(answer.value.error, what).toBe(c.error);
        expect(answer.value.data?.text, what).toBe(c.text);
      } else {
        expect(answer.status, what).toBe(200);
      }
      // The prompt has been handled: the page goes on with its answer.
      const after = await w3c.send('GET', w3c.session('/alert/text'));
      expect(after.value.error, what).toBe('no such alert');
      const seen = await script('return window.__answer');
      expect(seen.value, what).toBe(c.answer);
      await endSession();
    }

    // Under "ignore" the prompt stays open through the refused commands; the prompt commands type
    // into it and close it.
    expect((await w3c.newSession({ unhandledPromptBehavior: 'ignore' })).status).toBe(200);
    await script(openPagePrompt);
    expect(await promptText()).toBe('Your name?');
    expect((await script('return 1')).value.error).toBe('unexpected alert open');
    expect((await w3c.send('POST', w3c.session('/alert/text'), { text: 'Drita' })).status).toBe(200);
    expect((await w3c.send('POST', w3c.session('/alert/accept'))).status).toBe(200);
    expect((await script('return window.__answer')).value).toBe('Drita');

    // A script that opens a prompt itself answers null at once, and the prompt waits for an answer.
    const started = Date.now();
    const blocked = await script(`return prompt('Right now?')`);
    expect(blocked.status).toBe(200);
    expect(blocked.value).toBeNull();
    expect(Date.now() - started).toBeLessThan(5_000);
    expect(await promptText()).toBe('Right now?');
    expect((await w3c.send('POST', w3c.session('/alert/dismiss'))).status).toBe(200);
    expect((await script('return 2')).value).toBe(2);
    await endSession();
  });

  it('answers Navigate To, Back and Forward once the window is where they sent it', async () => {
    expect((await w3c.newSession()).status).toBe(200);
    const url = async () => (await w3c.send('GET', w3c.session('/url'))).value as string;
    expect((await w3c.send('POST', w3c.session('/url'), { url: ROOT })).status).toBe(200);
    const steps = 20;
    for (let i = 1; i <= steps; i++) {
      expect((await w3c.send('POST', w3c.session('/url'), { url: `${ROOT}#step-${i}` })).status).toBe(200);
      expect(await url()).toBe(`${ROOT}#step-${i}`);
    }
    for (let i = steps - 1; i >= 1; i--) {
      expect((await w3c.send('POST', w3c.session('/back'))).status).toBe(200);
      expect(await url()).toBe(`${ROOT}#step-${i}`);
    }
    expect((await w3c.send('POST', w3c.session('/forward'))).status).toBe(200);
    expect(await url()).toBe(`${ROOT}#step-2`);
    // Across documents: the settings page, and back to the main one.
    expect((await w3c.send('POST', w3c.session('/url'), { url: `${ROOT}?view=settings` })).status).toBe(200);
    expect(await url()).toBe(`${ROOT}?view=settings`);
    expect((await script('return document.readyState')).value).toBe('complete');
    expect((await w3c.send('POST', w3c.session('/back'))).status).toBe(200);
    expect(await url()).toBe(`${ROOT}#step-2`);
    await endSession();
  });

  it('answers the W3C errors for unknown and stale references and relative addresses, and clears by resetting', async () => {
    expect((await w3c.newSession()).status).toBe(200);
    await w3c.send('POST', w3c.session('/url'), { url: ROOT });
    await script(`
      const range = Object.assign(document.createElement('input'), { type: 'range', id: 'w3c-range' });
      range.setAttribute('value', '30');
      range.value = '80';
      const file = Object.assign(document.createElement('input'), { type: 'file', id: 'w3c-file' });
      const files = new DataTransfer();
      files.items.add(new File(['x'], 'note.txt'));
      file.files = files.files;
      window.__changes = [];
      for (const el of [range, file]) el.addEventListener('change', () => window.__changes.push(el.id));
      document.body.prepend(range, file);`);
    const range = await elementId('#w3c-range');
    const file = await elementId('#w3c-file');
    const cases: { command: [method: 'GET' | 'POST' | 'DELETE', path: string, body?: unknown]; status: number; error?: string }[] = [
      { command: ['GET', '/element/never-given-out.1/text'], status: 404, error: 'no such element' },
      { command: ['POST', '/element/never-given-out/click'], status: 404, error: 'no such element' },
      { command: ['POST', '/url', { url: 'index.html?view=settings' }], status: 400, error: 'invalid argument' },
      { command: ['POST', '/url', { url: '/index.html' }], status: 400, error: 'invalid argument' },
      { command: ['GET', '/cookie'], status: 200 },
      { command: ['GET', '/cookie/session'], status: 404, error: 'no such cookie' },
      { command: ['POST', '/cookie', { cookie: { name: 'session', value: '1' } }], status: 400, error: 'invalid cookie domain' },
      { command: ['DELETE', '/cookie'], status: 200 },
      { command: ['POST', `/element/${range}/clear`], status: 200 },
      { command: ['POST', `/element/${file}/clear`], status: 200 },
    ];
    for (const c of cases) {
      const answer: W3cAnswer = await w3c.send(c.command[0], w3c.session(c.command[1]), c.command[2]);
      expect(answer.status, c.command.join(' ')).toBe(c.status);
      if (c.error) expect(answer.value.error, c.command.join(' ')).toBe(c.error);
    }
    expect((await w3c.send('GET', w3c.session('/cookie'))).value).toEqual([]);
    expect((await script(`return [document.getElementById('w3c-range').value,
      document.getElementById('w3c-file').files.length, window.__changes]`)).value).toEqual(['30', 0, ['w3c-range', 'w3c-file']]);
    expect((await w3c.send('GET', w3c.session('/url'))).value).toBe(ROOT);
    // The same reference once its page has gone is stale.
    await w3c.send('POST', w3c.session('/refresh'));
    const stale = await w3c.send('GET', w3c.session(`/element/${range}/text`));
    expect(stale.status).toBe(404);
    expect(stale.value.error).toBe('stale element reference');
    await endSession();
  });

  it('switches to frames by number and by element, to the parent and to the top, and answers no such frame', async () => {
    expect((await w3c.newSession()).status).toBe(200);
    await script(`
      document.getElementById('w3c-frames')?.remove();
      const frame = document.createElement('iframe');
      frame.id = 'w3c-frames';
      frame.srcdoc = '<p id="in-frame">outer frame</p><iframe id="nested" srcdoc="<p id=in-nested>nested frame</p>"></iframe>';
      document.body.prepend(frame);
      return new Promise((done) => frame.addEventListener('load', () => {
        const nested = frame.contentDocument.getElementById('nested');
        if (nested.contentDocument?.readyState === 'complete' && nested.contentDocument.getElementById('in-nested')) done(null);
        else nested.addEventListener('load', () => done(null));
      }));`);
    const frameElement = (await w3c.send('POST', w3c.session('/element'), { using: 'css selector', value: '#w3c-frames' })).value;
    const textOf = async (css: string) => {
      const found = await w3c.send('POST', w3c.session('/element'), { using: 'css selector', value: css });
      if (found.status !== 200) return found.value.error as string;
      return (await w3c.send('GET', w3c.session(`/element/${found.value[ELEMENT]}/text`))).value as string;
    };
    const frameIndex = (await script(`for (let i = 0; i < window.frames.length; i++) if (window.frames[i].frameElement?.id === 'w3c-frames') return i; return -1`)).value as number;
    const steps: { command: string; body?: unknown; status: number; error?: string; css?: string; text?: string }[] = [
      { command: '/frame', body: { id: frameIndex }, status: 200, css: '#in-frame', text: 'outer frame' },
      { command: '/frame', body: { id: 0 }, status: 200, css: '#in-nested', text: 'nested frame' },
      { command: '/frame', body: { id: 3 }, status: 404, error: 'no such frame' },
      { command: '/frame/parent', status: 200, css: '#in-frame', text: 'outer frame' },
      { command: '/frame/parent', status: 200, css: '#in-frame', text: 'no such element' },
      { command: '/frame', body: { id: frameElement }, status: 200, css: '#in-frame', text: 'outer frame' },
      { command: '/frame', body: { id: null }, status: 200, css: '#in-nested', text: 'no such element' },
      { command: '/frame', body: { id: (await w3c.send('POST', w3c.session('/element'), { using: 'css selector', value: 'body' })).value }, status: 404, error: 'no such frame' },
      { command: '/frame', body: { id: 'w3c-frames' }, status: 400, error: 'invalid argument' },
    ];
    for (const step of steps) {
      const what = `${step.command} ${JSON.stringify(step.body)}`;
      const answer = await w3c.send('POST', w3c.session(step.command), step.body ?? {});
      expect(answer.status, `${what}: ${JSON.stringify(answer.value)}`).toBe(step.status);
      if (step.error) expect(answer.value.error, what).toBe(step.error);
      if (step.css) expect(await textOf(step.css), what).toBe(step.text);
    }
    // A frame's scripts run in the frame.
    expect((await w3c.send('POST', w3c.session('/frame'), { id: frameIndex })).status).toBe(200);
    expect((await script('return document.getElementById("in-frame").textContent + " " + (window !== window.top)')).value).toBe('outer frame true');
    await endSession();
  });

  it('gives an element shadow root and finds inside it by every strategy it allows', async () => {
    expect((await w3c.newSession()).status).toBe(200);
    await script(`
      document.getElementById('w3c-host')?.remove();
      const host = document.createElement('div');
      host.id = 'w3c-host';
      host.attachShadow({ mode: 'open' }).innerHTML = '<span class="inside">in the shadow</span><a href="#x">shadow link</a>';
      const plain = document.createElement('div');
      plain.id = 'w3c-plain';
      document.body.prepend(host, plain);`);
    const host = await elementId('#w3c-host');
    const shadow = await w3c.send('GET', w3c.session(`/element/${host}/shadow`));
    expect(shadow.status).toBe(200);
    const root = shadow.value[SHADOW] as string;
    expect(root).toBeTruthy();
    const cases: { path: string; body: unknown; status: number; error?: string; count?: number }[] = [
      { path: `/shadow/${root}/element`, body: { using: 'css selector', value: '.inside' }, status: 200 },
      { path: `/shadow/${root}/elements`, body: { using: 'tag name', value: 'a' }, status: 200, count: 1 },
      { path: `/shadow/${root}/elements`, body: { using: 'link text', value: 'shadow link' }, status: 200, count: 1 },
      { path: `/shadow/${root}/elements`, body: { using: 'partial link text', value: 'link' }, status: 200, count: 1 },
      { path: `/shadow/${root}/element`, body: { using: 'xpath', value: '//span' }, status: 400, error: 'invalid argument' },
      { path: `/shadow/${root}/element`, body: { using: 'css selector', value: '#w3c-plain' }, status: 404, error: 'no such element' },
      { path: `/shadow/never-given.1/element`, body: { using: 'css selector', value: 'span' }, status: 404, error: 'no such shadow root' },
      { path: `/element/${await elementId('#w3c-plain')}/shadow`, body: undefined, status: 404, error: 'no such shadow root' },
    ];
    for (const c of cases) {
      const answer = c.body === undefined ? await w3c.send('GET', w3c.session(c.path)) : await w3c.send('POST', w3c.session(c.path), c.body);
      expect(answer.status, `${c.path} ${JSON.stringify(c.body)}: ${JSON.stringify(answer.value)}`).toBe(c.status);
      if (c.error) expect(answer.value.error, c.path).toBe(c.error);
      if (c.count !== undefined) expect(answer.value, c.path).toHaveLength(c.count);
    }
    const inside = (await w3c.send('POST', w3c.session(`/shadow/${root}/element`), { using: 'css selector', value: '.inside' })).value[ELEMENT];
    expect((await w3c.send('GET', w3c.session(`/element/${inside}/text`))).value).toBe('in the shadow');
    await script(`document.getElementById('w3c-host').remove()`);
    expect((await w3c.send('POST', w3c.session(`/shadow/${root}/element`), { using: 'css selector', value: 'span' })).value.error).toBe('detached shadow root');
    await endSession();
  });

  it('computes the role and the label of elements as the accessibility tree has them', async () => {
    expect((await w3c.newSession()).status).toBe(200);
    await script(`
      document.getElementById('w3c-a11y')?.remove();
      const box = document.createElement('div');
      box.id = 'w3c-a11y';
      box.innerHTML = '<button id="a-button">Save visit</button>' +
        '<label for="a-name">Patient name</label><input id="a-name">' +
        '<span id="a-tab" role="tab" aria-label="Past visits">…</span>' +
        '<input id="a-check" type="checkbox" aria-labelledby="a-check-label"><span id="a-check-label">Paid</span>' +
        '<h2 id="a-heading">Schedule</h2>';
      document.body.prepend(box);`);
    const cases: [css: string, role: string, label: string][] = [
      ['#a-button', 'button', 'Save visit'],
      ['#a-name', 'textbox', 'Patient name'],
      ['#a-tab', 'tab', 'Past visits'],
      ['#a-check', 'checkbox', 'Paid'],
      ['#a-heading', 'heading', 'Schedule'],
    ];
    for (const [css, role, label] of cases) {
      const id = await elementId(css);
      expect((await w3c.send('GET', w3c.session(`/element/${id}/computedrole`))).value, css).toBe(role);
      expect((await w3c.send('GET', w3c.session(`/element/${id}/computedlabel`))).value, css).toBe(label);
    }
    expect((await w3c.send('GET', w3c.session('/element/never-given.1/computedrole'))).value.error).toBe('no such element');
    await endSession();
  });

  it('chooses the files Send Keys names for a file input, read as the account that runs the program', async () => {
    expect((await w3c.newSession()).status).toBe(200);
    const note = path.join(program.home, 'visit-note.txt');
    const scan = path.join(program.home, 'scan.bin');
    await writeFile(note, 'Kontroll pas 2 javësh');
    await writeFile(scan, Buffer.from([0, 1, 2, 255]));
    await script(`
      document.getElementById('w3c-files')?.remove();
      const box = document.createElement('div');
      box.id = 'w3c-files';
      box.innerHTML = '<input type="file" id="one-file"><input type="file" id="many-files" multiple>';
      document.body.prepend(box);
      window.__fileChanges = 0;
      box.addEventListener('change', () => window.__fileChanges++);`);
    const one = await elementId('#one-file');
    const many = await elementId('#many-files');
    const cases: { input: string; text: string; status: number; error?: string }[] = [
      { input: one, text: note, status: 200 },
      { input: many, text: `${note}\n${scan}`, status: 200 },
      { input: one, text: `${note}\n${scan}`, status: 400, error: 'invalid argument' },
      { input: one, text: 'visit-note.txt', status: 400, error: 'invalid argument' },
      { input: one, text: path.join(program.home, 'no-such-file'), status: 400, error: 'invalid argument' },
    ];
    for (const c of cases) {
      const answer = await w3c.send('POST', w3c.session(`/element/${c.input}/value`), { text: c.text, value: [...c.text] });
      expect(answer.status, `${c.text}: ${JSON.stringify(answer.value)}`).toBe(c.status);
      if (c.error) expect(answer.value.error, c.text).toBe(c.error);
    }
    const read = await script(`const read = (f) => f.arrayBuffer().then((b) => f.name + ':' + [...new Uint8Array(b)].join(','));
      return Promise.all([...document.getElementById('one-file').files, ...document.getElementById('many-files').files].map(read))
        .then((files) => [files, window.__fileChanges])`);
    const noteBytes = [...Buffer.from('Kontroll pas 2 javësh')].join(',');
    expect(read.value).toEqual([[`visit-note.txt:${noteBytes}`, `visit-note.txt:${noteBytes}`, 'scan.bin:0,1,2,255'], 2]);
    await endSession();
  });

  it('prints the page as a PDF with the size, orientation and page ranges asked for', async () => {
    expect((await w3c.newSession()).status).toBe(200);
    await script(`
      document.getElementById('w3c-print')?.remove();
      const tall = document.createElement('div');
      tall.id = 'w3c-print';
      tall.style.cssText = 'height:3000px';
      tall.textContent = 'Printed visit report';
      document.body.prepend(tall);`);
    const info = async (options: Record<string, unknown>) => {
      const answer = await w3c.send('POST', w3c.session('/print'), options);
      expect(answer.status, `${JSON.stringify(options)}: ${JSON.stringify(answer.value).slice(0, 200)}`).toBe(200);
      const file = path.join(program.home, 'printed.pdf');
      const pdf = Buffer.from(answer.value as string, 'base64');
      expect(pdf.subarray(0, 5).toString()).toBe('%PDF-');
      await writeFile(file, pdf);
      const { stdout } = await promisify(execFile)('pdfinfo', [file]);
      return { pages: Number(/Pages:\s+(\d+)/.exec(stdout)?.[1]), size: /Page size:\s+([\d.]+ x [\d.]+)/.exec(stdout)?.[1] };
    };
    const all = await info({});
    expect(all.size).toBe('612 x 792');
    expect(all.pages).toBeGreaterThan(2);
    const cases: { options: Record<string, unknown>; size?: string; pages?: number }[] = [
      { options: { page: { width: 21, height: 29.7 } }, size: '595 x 842' },
      { options: { orientation: 'landscape' }, size: '792 x 612' },
      { options: { pageRanges: [1] }, pages: 1 },
      { options: { pageRanges: ['2-3'] }, pages: 2 },
    ];
    for (const c of cases) {
      const got = await info(c.options);
      if (c.size) expect(got.size, JSON.stringify(c.options)).toBe(c.size);
      if (c.pages) expect(got.pages, JSON.stringify(c.options)).toBe(c.pages);
    }
    expect((await w3c.send('POST', w3c.session('/print'), { scale: 3 })).value.error).toBe('invalid argument');
    await endSession();
  });

  // A panel whose elements record the trusted events they get: a field, a target, a scroll box.
  const installActionPanel = `
    document.getElementById('act')?.remove();
    const panel = document.createElement('div');
    panel.id = 'act';
    panel.style.cssText = 'position:fixed;left:0;top:0;z-index:2147483646;background:#fff;padding:8px;width:300px';
    panel.innerHTML = '<input id="act-input" autocomplete="off">' +
      '<div id="act-target" style="width:120px;height:40px;background:#9cf">target</div>' +
      '<div id="act-scroll" style="width:200px;height:60px;overflow:auto"><div style="height:600px">tall</div></div>';
    document.body.append(panel);
    window.__seen = [];
    for (const id of ['act-input', 'act-target', 'act-scroll', 'document']) {
      const node = id === 'document' ? document : document.getElementById(id);
      for (const type of ['keydown', 'keyup', 'mousedown', 'mouseup', 'click', 'dblclick', 'mouseover', 'mousemove', 'wheel']) {
        node.addEventListener(type, (e) => {
          if (!e.isTrusted) return;
          const mods = (e.shiftKey ? 'S' : '') + (e.ctrlKey ? 'C' : '') + (e.altKey ? 'A' : '');
          window.__seen.push(id + ':' + type + (e.key ? ':' + e.key : '') + (mods ? ':' + mods : '') + (type === 'mousemove' && e.buttons ? ':held' : ''));
        });
      }
    }`;

  it('performs and releases actions as trusted input: keys with modifiers, clicks, double clicks, hover, drag and the wheel', async () => {
    expect((await w3c.newSession()).status).toBe(200);
    await script(installActionPanel);
    const input = await elementId('#act-input');
    const target = await elementId('#act-target');
    const scroller = await elementId('#act-scroll');
    const at = (element: string) => ({ [ELEMENT]: element });
    const click = [{ type: 'pointerDown', button: 0 }, { type: 'pointerUp', button: 0 }];
    const mouse = (actions: unknown[]) => ({ type: 'pointer', id: 'mouse', parameters: { pointerType: 'mouse' }, actions });
    const keys = (actions: unknown[]) => ({ type: 'key', id: 'keyboard', actions });
    const cases: { what: string; actions: unknown[]; seen: string[]; check?: string; expected?: unknown }[] = [
      {
        what: 'a click into the field, then keys typed with Shift held',
        actions: [
          mouse([{ type: 'pointerMove', x: 0, y: 0, origin: at(input) }, ...click]),
          keys([{ type: 'pause' }, { type: 'pause' }, { type: 'pause' },
            { type: 'keyDown', value: 'a' }, { type: 'keyUp', value: 'a' }, { type: 'keyDown', value: '\uE008' },
            { type: 'keyDown', value: 'b' }, { type: 'keyUp', value: 'b' }, { type: 'keyUp', value: '\uE008' }]),
        ],
        seen: ['act-input:mousedown', 'act-input:mouseup', 'act-input:click', 'act-input:keydown:a', 'act-input:keyup:a',
          'act-input:keydown:Shift:S', 'act-input:keydown:B:S', 'act-input:keyup:B:S', 'act-input:keyup:Shift'],
        check: `return document.getElementById('act-input').value`,
        expected: 'aB',
      },
      {
        what: 'a hover and a double click',
        actions: [mouse([{ type: 'pointerMove', x: 0, y: 0, origin: at(target) }, ...click, ...click])],
        seen: ['act-target:mouseover', 'act-target:mousemove', 'act-target:mousedown', 'act-target:mouseup', 'act-target:click',
          'act-target:mousedown', 'act-target:mouseup', 'act-target:click', 'act-target:dblclick'],
      },
      {
        what: 'a click with Control held',
        actions: [
          keys([{ type: 'keyDown', value: '\uE009' }, { type: 'pause' }, { type: 'pause' }, { type: 'keyUp', value: '\uE009' }]),
          mouse([{ type: 'pause' }, ...click]),
        ],
        seen: ['act-target:mousedown:C', 'act-target:mouseup:C', 'act-target:click:C'],
      },
      {
        what: 'a drag from the target',
        actions: [mouse([{ type: 'pointerMove', x: -30, y: 0, origin: at(target) }, { type: 'pointerDown', button: 0 },
          { type: 'pointerMove', x: 40, y: 0, origin: 'pointer', duration: 50 }, { type: 'pointerUp', button: 0 }])],
        seen: ['act-target:mousedown', 'act-target:mousemove:held', 'act-target:mouseup'],
      },
      {
        what: 'the wheel over the scroll box',
        actions: [{ type: 'wheel', id: 'wheel', actions: [{ type: 'scroll', x: 0, y: 0, deltaX: 0, deltaY: 120, origin: at(scroller) }] }],
        seen: ['act-scroll:wheel'],
        // The box scrolls in the frames after the wheel event.
        check: `const box = document.getElementById('act-scroll'), start = performance.now();
          return new Promise((done) => (function frame() {
            if (box.scrollTop > 0 || performance.now() - start > 2000) done(box.scrollTop > 0); else requestAnimationFrame(frame);
          })())`,
        expected: true,
      },
    ];
    for (const c of cases) {
      await script('window.__seen = []');
      const answer = await w3c.send('POST', w3c.session('/actions'), { actions: c.actions });
      expect(answer.status, `${c.what}: ${JSON.stringify(answer.value)}`).toBe(200);
      const seen = ((await script('return window.__seen')).value as string[]).filter((e) => !e.endsWith(':mousemove') || c.seen.includes(e));
      for (const event of c.seen) expect(seen, c.what).toContain(event);
      // In the order they were given.
      expect(seen.filter((e) => c.seen.includes(e)).filter((e, i, all) => all.indexOf(e) === i), c.what)
        .toEqual(c.seen.filter((e, i, all) => all.indexOf(e) === i));
      if (c.check) expect((await script(c.check)).value, c.what).toBe(c.expected);
    }

    // Release Actions lets go of what is still held; a source keeps its type.
    await script('window.__seen = []');
    expect((await w3c.send('POST', w3c.session('/actions'), { actions: [keys([{ type: 'keyDown', value: '\uE008' }])] })).status).toBe(200);
    expect((await w3c.send('DELETE', w3c.session('/actions'))).status).toBe(200);
    expect((await script('return window.__seen')).value).toContain('document:keyup:Shift');
    const mixed = await w3c.send('POST', w3c.session('/actions'), { actions: [mouse([]), { type: 'key', id: 'mouse', actions: [] }] });
    expect(mixed.value.error).toBe('invalid argument');
    await endSession();
  });

  it('serves WebdriverIO as a new user starts it, prompts and history included', async () => {
    const browser = await remote({
      hostname: '127.0.0.1',
      port: program.port,
      path: '/',
      logLevel: 'silent',
      capabilities: { browserName: 'sanvelora' },
    });
    try {
      await browser.url(ROOT);
      await browser.url(`${ROOT}#one`);
      expect(await browser.getUrl()).toBe(`${ROOT}#one`);
      await browser.url(`${ROOT}#two`);
      await browser.back();
      expect(await browser.getUrl()).toBe(`${ROOT}#one`);

      await browser.execute(() => {
        setTimeout(() => {
          (window as unknown as { __answer: string | null }).__answer = prompt('Your name?');
        }, 0);
      });
      await browser.waitUntil(() => browser.getAlertText().then(() => true, () => false), { timeout: 10_000, interval: 25 });
      expect(await browser.getAlertText()).toBe('Your name?');
      await browser.sendAlertText('Drita');
      await browser.acceptAlert();
      expect(await browser.execute(() => (window as unknown as { __answer: string | null }).__answer)).toBe('Drita');
      await expect(browser.navigateTo('index.html')).rejects.toThrow(/invalid argument|absolute URL/);

      // Its element commands that are made of actions: hover, double click, keys.
      await browser.execute(installActionPanel);
      await browser.$('#act-target').moveTo();
      await browser.$('#act-target').doubleClick();
      await browser.$('#act-input').click();
      await browser.keys(['Shift', 'x']);
      const seen = await browser.execute(() => (window as unknown as { __seen: string[] }).__seen);
      expect(seen).toContain('act-target:mouseover');
      expect(seen).toContain('act-target:dblclick');
      expect(seen).toContain('act-input:keydown:X:S');
      expect(await browser.$('#act-input').getValue()).toBe('X');

      await browser.execute(() => {
        const frame = document.createElement('iframe');
        frame.id = 'wdio-frame';
        frame.srcdoc = '<p id="wdio-in-frame">in the frame</p>';
        document.body.prepend(frame);
      });
      await browser.waitUntil(() => browser.execute(() => !!(document.getElementById('wdio-frame') as HTMLIFrameElement).contentDocument?.getElementById('wdio-in-frame')));
      await browser.switchFrame(await browser.$('#wdio-frame'));
      expect(await browser.$('#wdio-in-frame').getText()).toBe('in the frame');
      await browser.switchToParentFrame();
      expect(await browser.$('#wdio-in-frame').isExisting()).toBe(false);

      await browser.execute(() => {
        const host = document.createElement('div');
        host.id = 'wdio-host';
        host.attachShadow({ mode: 'open' }).innerHTML = '<b class="deep">shadowed</b>';
        document.body.prepend(host);
      });
      expect(await browser.$('#wdio-host').shadow$('.deep').getText()).toBe('shadowed');
      expect(await browser.$('#act-input').getComputedRole()).toBe('textbox');
      expect(await browser.$('#act-input').getComputedLabel()).toBe('');

      const chosen = path.join(program.home, 'wdio-upload.txt');
      await writeFile(chosen, 'x');
      await browser.execute(() => {
        const input = Object.assign(document.createElement('input'), { type: 'file', id: 'wdio-file' });
        document.body.prepend(input);
      });
      await browser.$('#wdio-file').setValue(chosen);
      expect(await browser.execute(() => (document.getElementById('wdio-file') as HTMLInputElement).files?.[0]?.name)).toBe('wdio-upload.txt');

      await browser.setWindowSize(640, 480);
      expect(await browser.getWindowSize()).toEqual({ width: 640, height: 480 });
      await browser.newWindow('about:blank').catch(() => undefined);
      expect((await browser.getWindowHandles()).length).toBe(2);
      await browser.closeWindow();
      await browser.switchToWindow('main');
      expect(await browser.getWindowHandles()).toEqual(['main']);
      expect(await browser.getCookies()).toEqual([]);
      expect(Buffer.from(await browser.printPage('landscape'), 'base64').subarray(0, 5).toString()).toBe('%PDF-');
      await expect(browser.setCookies({ name: 'session', value: '1' })).rejects.toThrow(/invalid cookie domain|keep no cookies/);
    } finally {
      await browser.deleteSession();
    }
  });

  // Last: it closes the program's last window, which ends the session and the program.
  it('opens, places, maximizes, minimizes, fullscreens and closes windows; the last one closed ends the session', async () => {
    expect((await w3c.newSession({ setWindowRect: true })).status).toBe(200);
    const opened = await w3c.send('POST', w3c.session('/window/new'), { type: 'tab' });
    expect(opened.status, JSON.stringify(opened.value)).toBe(200);
    expect(opened.value.type).toBe('window');
    const handle = opened.value.handle as string;
    expect((await w3c.send('GET', w3c.session('/window/handles'))).value).toEqual(['main', handle]);
    expect((await w3c.send('POST', w3c.session('/window'), { handle })).status).toBe(200);
    const screen = (await script('return [screen.availWidth, screen.availHeight, screen.width, screen.height]')).value as number[];
    const cases: { command: string; body?: unknown; rect: Record<string, number> }[] = [
      { command: '/window/rect', body: { x: 10, y: 20, width: 500, height: 400 }, rect: { x: 10, y: 20, width: 500, height: 400 } },
      { command: '/window/rect', body: { width: 520, x: null }, rect: { x: 10, y: 20, width: 520, height: 400 } },
      { command: '/window/maximize', rect: { x: 0, y: 0, width: screen[0], height: screen[1] } },
      { command: '/window/rect', body: {}, rect: { x: 10, y: 20, width: 520, height: 400 } },
      { command: '/window/fullscreen', rect: { x: 0, y: 0, width: screen[2], height: screen[3] } },
      { command: '/window/minimize', rect: { width: 520, height: 400 } },
      { command: '/window/rect', body: { x: 30, y: 40 }, rect: { x: 30, y: 40, width: 520, height: 400 } },
    ];
    for (const c of cases) {
      const answer = await w3c.send('POST', w3c.session(c.command), c.body ?? {});
      expect(answer.status, `${c.command} ${JSON.stringify(c.body)}: ${JSON.stringify(answer.value)}`).toBe(200);
      expect(answer.value, `${c.command} ${JSON.stringify(c.body)}`).toMatchObject(c.rect);
      if (c.command !== '/window/minimize') {
        expect((await w3c.send('GET', w3c.session('/window/rect'))).value, c.command).toMatchObject(c.rect);
      }
    }
    // Closing the current window answers the handles left; its commands then find no window.
    expect((await w3c.send('DELETE', w3c.session('/window'))).value).toEqual(['main']);
    expect((await w3c.send('GET', w3c.session('/title'))).value.error).toBe('no such window');
    expect((await w3c.send('POST', w3c.session('/window'), { handle: 'main' })).status).toBe(200);
    expect((await w3c.send('DELETE', w3c.session('/window'))).value).toEqual([]);
    expect((await w3c.send('GET', w3c.session('/url'))).value.error).toBe('invalid session id');
  });
});
