// Drive backup benchmark (a script, not a test): the export of the data store benchmark's
// practice (10,000 patients, 50,000 visits, each with a consultation and its findings, and the
// events they leave in the log) uploaded through the real program's bridge, as the interface
// sends it: `google_upload_drive_backup` with the file name and the export's UTF-8 bytes as a
// Uint8Array (DRIVE_BENCH_AS=numbers: as a list of numbers, the earlier hand-off), to a fake Drive on the loopback build's Google port, with a stored token that needs
// no refresh. Prints the time of the call and the peak resident memory of the host and of its web
// process during it (each process's peak is reset just before the call), beside the backup's size.
// Aim: the host's peak within 3× the backup. Checks only that Drive got the bytes.
// Run (the fake Drive listens on a fixed port):
//   unshare -n bash -c 'ip link set lo up && DRIVE_BENCH_PATIENTS=1000 xvfb-run -a npx vitest run --config tools/bench/vitest.config.ts tools/bench/driveUpload.bench.ts'
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';
import { createServer, type Server } from 'node:http';
import { expect, it } from 'vitest';

import { launchApp, loopbackGooglePort, loopbackProgramPath } from '../../tests/e2e/support/launch-app';
import { secretStore } from '../../tests/e2e/support/session-bus';
import { fillPractice } from '../../ui/data/bench/largePractice';
import { openBackupStore } from '../../ui/data/fixtures/backup/store';
import { openRawDatabase } from '../../ui/data/testing/window';
import { startSqlHost } from '../../ui/testSupport/sqlHost';

// DRIVE_BENCH_PATIENTS makes a smaller practice of the same shape (five visits a patient): the full
// one's export (about 260 MB) sent as a list of numbers took the web process past 11 GB.
const PATIENTS = Number(process.env.DRIVE_BENCH_PATIENTS ?? 10_000);
const AS_NUMBERS = process.env.DRIVE_BENCH_AS === 'numbers';
const VISITS = 5 * PATIENTS;
/** How much of the export one WebDriver call hands to the page. */
const CHUNK = 4 << 20;

/** The practice's export as the interface writes it for Drive: compact JSON. */
async function practiceExport(): Promise<string> {
  const host = await startSqlHost();
  try {
    const store = await openBackupStore(host);
    await store.db.initDatabase();
    await fillPractice(await openRawDatabase(host), store.device.getDeviceId(), { patients: PATIENTS, visits: VISITS });
    return store.backupExport.backupText(await store.backupExport.exportAllData());
  } finally {
    await host.stop();
  }
}

/** Drive's multipart upload: counts what arrives and answers a new file's id. */
function startFakeDrive(): Promise<{ server: Server; received: () => number }> {
  let received = 0;
  const server = createServer((request, response) => {
    let size = 0;
    request.on('data', (chunk: Buffer) => (size += chunk.length));
    request.on('end', () => {
      if (request.method === 'POST' && request.url === '/upload/drive/v3/files?uploadType=multipart') {
        received = size;
        response.writeHead(200, { 'Content-Type': 'application/json' }).end('{"id":"bench-file"}');
      } else {
        response.writeHead(404).end();
      }
    });
  });
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(loopbackGooglePort, '127.0.0.1', () => resolve({ server, received: () => received }));
  });
}

function statusOf(pid: number): string {
  return readFileSync(`/proc/${pid}/status`, 'utf8');
}

function kilobytes(status: string, field: string): number {
  return Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(status)?.[1] ?? 0) * 1024;
}

/** The web processes the host started (its children of that name). */
function webProcesses(host: number): number[] {
  return readdirSync('/proc')
    .filter((entry) => /^\d+$/.test(entry))
    .map(Number)
    .filter((pid) => {
      try {
        const status = statusOf(pid);
        return new RegExp(`^PPid:\\s+${host}$`, 'm').test(status) && /^Name:\s+WebKitWebProces/m.test(status);
      } catch {
        return false;
      }
    });
}

/** Starts the peak resident size of `pid` again from its present size. */
function resetPeak(pid: number): void {
  writeFileSync(`/proc/${pid}/clear_refs`, '5');
}

const mb = (bytes: number) => `${(bytes / 1024 / 1024).toFixed(1)} MB`;
const began = performance.now();
const step = (what: string) => console.info(`${((performance.now() - began) / 1000).toFixed(0)} s: ${what}`);

it('uploads the large practice export through the bridge', async () => {
  const text = await practiceExport();
  const size = Buffer.byteLength(text, 'utf8');
  step(`export made, ${mb(size)}`);
  const drive = await startFakeDrive();
  const app = await launchApp({ program: loopbackProgramPath, keyring: true });
  try {
    const { driver } = app;
    await secretStore(
      app.env,
      JSON.stringify({
        access_token: 'ya29.bench',
        refresh_token: '1//bench',
        expires_at: Math.floor(Date.now() / 1000) + 3600,
        email: 'dr@example.com',
        scope: 'openid email https://www.googleapis.com/auth/drive.file',
      }),
    );
    await driver.wait(async () => (await driver.executeScript('return !!window.__host')) === true, 30_000);
    step('program started');
    await driver.executeScript('window.__benchParts = [];');
    for (let at = 0; at < text.length; at += CHUNK) {
      await driver.executeScript('window.__benchParts.push(arguments[0]);', text.slice(at, at + CHUNK));
    }
    // The interface's hand-off: the text's UTF-8 bytes (or, for the earlier figure, a list of their numbers).
    await driver.executeScript(
      `const bytes = new TextEncoder().encode(window.__benchParts.join(''));
       window.__benchBytes = arguments[0] ? Array.from(bytes) : bytes;
       window.__benchParts = undefined;`,
      AS_NUMBERS,
    );

    step('bytes in the page');
    await driver.manage().setTimeouts({ script: 3_600_000 });
    const host = app.process.pid!;
    const web = webProcesses(host);
    const before = [host, ...web].map((pid) => kilobytes(statusOf(pid), 'VmRSS'));
    for (const pid of [host, ...web]) resetPeak(pid);
    const answer = (await driver.executeAsyncScript(
      `const done = arguments[0];
       const started = performance.now();
       window.__host.invoke('google_upload_drive_backup', { filename: 'sanvelora-backup-bench.json', jsonBytes: window.__benchBytes })
         .then((id) => done({ id, ms: performance.now() - started }), (error) => done({ error: String(error) }));`,
    )) as { id?: string; ms?: number; error?: string };
    step('upload answered');
    const peaks = [host, ...web].map((pid) => kilobytes(statusOf(pid), 'VmHWM'));
    expect(answer.error).toBeUndefined();
    expect(answer.id).toBe('bench-file');
    expect(drive.received()).toBeGreaterThan(size);

    const webLines = web.map(
      (pid, i) => `web process ${pid}: peak ${mb(peaks[i + 1])} (${mb(peaks[i + 1] - before[i + 1])} above its ${mb(before[i + 1])} before the call)`,
    );
    console.info(
      [
        `backup: ${mb(size)} (${PATIENTS} patients, ${VISITS} visits), sent as ${AS_NUMBERS ? 'a list of numbers' : 'a Uint8Array'}`,
        `google_upload_drive_backup through the bridge: ${((answer.ms ?? 0) / 1000).toFixed(2)} s`,
        `host: peak ${mb(peaks[0])}, ${mb(peaks[0] - before[0])} above its ${mb(before[0])} before the call = ${((peaks[0] - before[0]) / size).toFixed(1)}× the backup (aim: at most 3×)`,
        ...webLines,
      ].join('\n'),
    );
  } finally {
    await app.stop();
    drive.server.closeAllConnections();
    await new Promise((resolve) => drive.server.close(resolve));
  }
}, 3_600_000);
