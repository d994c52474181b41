// A plain HTTP client run as another account of the computer, `nobody` (uid and gid 65534): a
// Node script started through setpriv, which only root may do (the tests run as root in CI; the
// tests that need it are skipped otherwise). It connects to 127.0.0.1 at a port, sends one
// request as it is given and answers everything the server sent until it closed the connection.
import { execFile } from 'node:child_process';
import { promisify } from 'node:util';

const run = promisify(execFile);

export const OTHER_UID = 65534;

/** Whether this run may start a process as another account. */
export const canActAsOtherAccount: boolean = process.getuid?.() === 0;

const client = `
const net = require('node:net');
const [port, request] = process.argv.slice(1);
let answer = '';
const socket = net.connect(Number(port), '127.0.0.1', () => socket.write(request));
socket.setTimeout(10000, () => socket.destroy());
socket.on('data', (chunk) => (answer += chunk));
socket.on('error', () => {});
socket.on('close', () => process.stdout.write(answer));
`;

/** The raw answer (status line, headers and body) to `request`, sent as the other account. */
export async function requestAsOtherAccount(port: number, request: string): Promise<string> {
  const uid = String(OTHER_UID);
  const { stdout } = await run(
    'setpriv',
    [`--reuid=${uid}`, `--regid=${uid}`, '--clear-groups', process.execPath, '-e', client, String(port), request],
    { cwd: '/', env: { PATH: process.env.PATH ?? '/usr/bin:/bin' }, timeout: 20_000 },
  );
  return stdout;
}

/** A GET request of `target` as a browser would send it to 127.0.0.1:`port`. */
export function getRequest(port: number, target: string): string {
  return `GET ${target} HTTP/1.1\r\nHost: 127.0.0.1:${port}\r\nConnection: close\r\n\r\n`;
}
