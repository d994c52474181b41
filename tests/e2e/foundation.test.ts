// The program's foundation as a user's page sees it: the entry page and its assets come from the
// table embedded in the program, and the host's commands answer through the page's bridge.
import { execFileSync } from 'node:child_process';
import { writeFile } from 'node:fs/promises';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { invokeHost } from './support/host-invoke';
import { launchApp, type LaunchedApp } from './support/launch-app';

describe('the program foundation', () => {
  let app: LaunchedApp;

  beforeAll(async () => {
    app = await launchApp();
  });

  afterAll(async () => {
    await app?.stop();
  });

  it('shows the entry page from the embedded table and runs its script', async () => {
    const { driver } = app;
    expect(await driver.getCurrentUrl()).toBe('sanvelora://localhost/index.html');
    // The page's module script renders into #root.
    await driver.wait(
      async () => (await driver.executeScript<number>('return document.getElementById("root").childElementCount')) > 0,
      15_000,
      'the page script rendered nothing into #root',
    );
  });

  it('serves the scripts that the page names, and the entry page for a path that names nothing', async () => {
    const result = await app.driver.executeAsyncScript<Record<string, unknown>>(`
      const done = arguments[arguments.length - 1];
      (async () => {
        const script = [...document.querySelectorAll('script[src]')]
          .map((s) => new URL(s.src).pathname).find((p) => p.startsWith('/assets/'));
        const asset = await fetch(script);
        const assetText = await asset.text();
        const entry = await (await fetch('/index.html')).text();
        const missing = await fetch('/no/such/path');
        return { script, assetStatus: asset.status, assetType: asset.headers.get('content-type'),
                 assetLength: assetText.length, missingStatus: missing.status,
                 missingIsEntry: (await missing.text()) === entry, entryHasRoot: entry.includes('id="root"') };
      })().then(done, (e) => done({ error: String(e) }));`);
    expect(result.error).toBeUndefined();
    expect(result.script).toMatch(/^\/assets\/.+\.js$/);
    expect(result.assetStatus).toBe(200);
    expect(result.assetType).toMatch(/javascript/);
    expect(result.assetLength).toBeGreaterThan(1000);
    expect(result.missingStatus).toBe(200);
    expect(result.missingIsEntry).toBe(true);
    expect(result.entryHasRoot).toBe(true);
  });

  it('answers greet through the page bridge', async () => {
    const answer = await invokeHost(app.driver, 'greet', { name: 'Arta' });
    expect(answer).toMatchObject({ ok: true });
    expect((answer as { value: string }).value).toMatch(/^Hello, Arta! \S/);
  });

  it('rejects an unknown command with a plain string that names it', async () => {
    const answer = await invokeHost(app.driver, 'no_such_command', {});
    expect(answer).toMatchObject({ ok: false, errorType: 'string' });
    expect((answer as { error: string }).error).toContain('no_such_command');
    // Case matters: "Greet" is not greet.
    const capital = await invokeHost(app.driver, 'Greet', { name: 'Arta' });
    expect(capital).toMatchObject({ ok: false, errorType: 'string' });
  });

  it('rejects a bad argument with the argument error as a string', async () => {
    for (const args of [{ name: 5 }, {}]) {
      const answer = await invokeHost(app.driver, 'greet', args);
      expect(answer).toMatchObject({ ok: false, errorType: 'string' });
      expect((answer as { error: string }).error).toMatch(/^invalid args `name` for command `greet`: ./);
    }
  });

  it('reads a file as an ArrayBuffer of its bytes', async () => {
    const file = path.join(app.home, 'bytes.bin');
    const bytes = [0, 1, 2, 127, 128, 254, 255, 10, 13];
    await writeFile(file, Buffer.from(bytes));
    const answer = await invokeHost(app.driver, 'read_file_bytes', { path: file });
    expect(answer).toEqual({ ok: true, isArrayBuffer: true, bytes });

    const empty = path.join(app.home, 'empty.bin');
    await writeFile(empty, Buffer.alloc(0));
    expect(await invokeHost(app.driver, 'read_file_bytes', { path: empty })).toEqual({
      ok: true,
      isArrayBuffer: true,
      bytes: [],
    });
  });

  it('refuses a FIFO instead of waiting on it, and goes on answering', async () => {
    const fifo = path.join(app.home, 'pipe');
    execFileSync('mkfifo', [fifo]);
    const answer = await invokeHost(app.driver, 'read_file_bytes', { path: fifo });
    expect(answer).toMatchObject({ ok: false, errorType: 'string' });
    expect(await invokeHost(app.driver, 'greet', { name: 'after' })).toMatchObject({ ok: true });
  });

  it('answers a missing file with the system text and code', async () => {
    const answer = await invokeHost(app.driver, 'read_file_bytes', { path: path.join(app.home, 'missing.bin') });
    expect(answer).toMatchObject({ ok: false, errorType: 'string' });
    expect((answer as { error: string }).error).toMatch(/ \(os error 2\)$/);
  });
});
