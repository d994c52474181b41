// Byte arguments through the real bridge: a command taking bytes gets the same from a Uint8Array
// (or another view, or an ArrayBuffer) as from a list of numbers, checked through the Drive upload
// of the loopback build against a fake Drive, with a stored token that needs no refresh.
import { createServer, type Server } from 'node:http';
import { afterAll, beforeAll, beforeEach, describe, expect, it } from 'vitest';

import { launchApp, loopbackGooglePort, loopbackProgramPath, type LaunchedApp } from './support/launch-app';
import { secretStore } from './support/session-bus';

/** Bytes that are not text: a NUL, a byte no UTF-8 text holds, and "ë". */
const CONTENT = [0x7b, 0x00, 0xff, 0x22, 0xc3, 0xab, 0x7d];

interface Upload {
  /** The body with its random boundary written as "B". */
  body: string;
  /** The content of the part named "file". */
  file: number[];
}

function startFakeDrive(): Promise<{ server: Server; uploads: Upload[] }> {
  const uploads: Upload[] = [];
  const server = createServer((request, response) => {
    const chunks: Buffer[] = [];
    request.on('data', (chunk: Buffer) => chunks.push(chunk));
    request.on('end', () => {
      const body = Buffer.concat(chunks);
      const boundary = /boundary=(.+)$/.exec(request.headers['content-type'] ?? '')?.[1] ?? '';
      const head = Buffer.from('name="file"\r\nContent-Type: application/json\r\n\r\n');
      const start = body.indexOf(head) + head.length;
      const end = body.indexOf(Buffer.from(`\r\n--${boundary}--\r\n`));
      uploads.push({ body: body.toString('latin1').replaceAll(boundary, 'B'), file: [...body.subarray(start, end)] });
      response.writeHead(200, { 'Content-Type': 'application/json' }).end(`{"id":"file-${uploads.length}"}`);
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(loopbackGooglePort, '127.0.0.1', () => resolve({ server, uploads }));
  });
}

describe('byte arguments through the bridge', () => {
  let app: LaunchedApp;
  let drive: Awaited<ReturnType<typeof startFakeDrive>>;

  beforeAll(async () => {
    drive = await startFakeDrive();
    app = await launchApp({ program: loopbackProgramPath, keyring: true });
    await secretStore(
      app.env,
      JSON.stringify({
        access_token: 'ya29.e2e',
        refresh_token: '1//e2e',
        expires_at: Math.floor(Date.now() / 1000) + 3600,
        email: 'dr@example.com',
        scope: 'openid email https://www.googleapis.com/auth/drive.file',
      }),
    );
    await app.driver.wait(async () => (await app.driver.executeScript('return !!window.__host')) === true, 30_000);
  }, 60_000);

  afterAll(async () => {
    await app?.stop();
    drive?.server.closeAllConnections();
    await new Promise((resolve) => drive?.server.close(resolve));
  });

  beforeEach(() => {
    drive.uploads.length = 0;
  });

  /** Uploads what `expression` (page script, with `content` the bytes as numbers) makes of CONTENT. */
  async function upload(expression: string): Promise<unknown> {
    return app.driver.executeAsyncScript(
      `const [content, done] = arguments;
       window.__host.invoke('google_upload_drive_backup', { filename: 'b.json', jsonBytes: ${expression} })
         .then((id) => done({ id }), (error) => done({ error }));`,
      CONTENT,
    );
  }

  it('sends a Uint8Array, a view of part of a buffer and an ArrayBuffer as the list of numbers is sent', async () => {
    const forms = [
      'content',
      'new Uint8Array(content)',
      // Of a larger buffer only the view's bytes go.
      'new Uint8Array([9, 9, ...content, 9]).subarray(2, 2 + content.length)',
      'new DataView(new Uint8Array([9, ...content]).buffer, 1)',
      'new Uint8Array(content).buffer',
    ];
    for (const [i, form] of forms.entries()) {
      expect(await upload(form), form).toEqual({ id: `file-${i + 1}` });
    }
    expect(drive.uploads).toHaveLength(forms.length);
    const [numbers, ...others] = drive.uploads;
    expect(numbers.file).toEqual(CONTENT);
    for (const [i, other] of others.entries()) expect(other, forms[i + 1]).toEqual(numbers);
    expect(numbers.body).toContain('name="metadata"\r\nContent-Type: application/json\r\n\r\n{"mimeType":"application/json","name":"b.json"}\r\n--B\r\n');
  });

  it('sends no bytes when the array is empty', async () => {
    expect(await upload('new Uint8Array(0)')).toEqual({ id: 'file-1' });
    expect(await upload('[]')).toEqual({ id: 'file-2' });
    expect(drive.uploads.map((u) => u.file)).toEqual([[], []]);
    expect(drive.uploads[0].body).toBe(drive.uploads[1].body);
  });

  it('answers a list with a wrong element as before, without a request', async () => {
    expect(await upload('[1, 256]')).toEqual({
      error: 'invalid args `jsonBytes` for command `google_upload_drive_backup`: invalid value: integer `256`, expected u8',
    });
    expect(await upload('[1, "2"]')).toEqual({
      error: 'invalid args `jsonBytes` for command `google_upload_drive_backup`: invalid type: string "2", expected u8',
    });
    expect(drive.uploads).toEqual([]);
  });

  it('refuses bytes posted past the bridge script', async () => {
    const answer = await app.driver.executeAsyncScript(`
      const done = arguments[arguments.length - 1];
      const message = { token: 'guess', name: 'google_upload_drive_backup', args: { filename: 'b.json' } };
      window.webkit.messageHandlers.__sanvelora.postMessage({ json: JSON.stringify(message), bytes: { jsonBytes: new Uint8Array([1]) } })
        .then((v) => done({ ok: true, v }), (e) => done({ ok: false, error: String(e && e.message || e) }));`);
    expect(answer).toEqual({ ok: false, error: "invocation refused: it did not come from the application's bridge" });
    expect(drive.uploads).toEqual([]);
  });
});
