// The Google sign-in end to end on the loopback build: fake Google servers on its fixed port, a
// fake browser as the desktop's default for http addresses, and a private keyring.
import { createHash } from 'node:crypto';
import { readdir, readFile } from 'node:fs/promises';
import { createServer, type IncomingMessage, type Server } from 'node:http';
import net from 'node:net';
import path from 'node:path';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';

import { sleep, start } from './shell/page';
import { startElsewhereServer } from './support/elsewhere-server';
import { fakeBrowser } from './support/fake-browser';
import { invokeHost } from './support/host-invoke';
import { launchApp, loopbackGooglePort, loopbackProgramPath, type LaunchedApp } from './support/launch-app';
import { canActAsOtherAccount, getRequest, requestAsOtherAccount } from './support/other-account';
import { settledInvoke, startInvoke } from './support/pending-invoke';
import { secretLookup, secretStore } from './support/session-bus';
import { trickleAnswer } from './support/trickle-answer';

const clientId = '123456789012-abcdefghijklmnopqrstuvwxyz012345.apps.googleusercontent.com';
const clientSecret = 'GOCSPX-TestSecretForLoopbackOnly000';
const accessToken = 'ya29.e2e-access-token';
const refreshToken = '1//e2e-refresh-token';
const scopes = ['openid', 'email', 'https://www.googleapis.com/auth/calendar.events', 'https://www.googleapis.com/auth/drive.file'];

interface Seen {
  path: string;
  query: URLSearchParams;
  body: string;
  headers: IncomingMessage['headers'];
}

/** What a browser's stray connections to the sign-in's port met before its redirect came. */
interface Strays {
  idle: net.Socket;
  halfSent: net.Socket;
  /** The status of an icon request, or what went wrong with it. */
  favicon: number | string;
}

/** Google's authorisation, token and userinfo endpoints. The authorisation page redirects to the
 *  attempt's redirect URI as `redirect` says ('after-strays': once an idle connection, a half-sent
 *  request and an icon request have reached that port; 'after-other-account': once another
 *  account of the computer has sent that port a redirect of its own, with the right state read
 *  from the browser's command line, and got `otherAccountMet`); the token endpoint answers
 *  `token`, the body two bytes a second with `trickle`. */
const google = {
  redirect: 'code' as 'code' | 'wrong-state' | 'none' | 'after-strays' | 'after-other-account',
  token: { status: 200, body: '' } as { status: number; body: string; trickle?: boolean; location?: string },
  strays: undefined as Strays | undefined,
  otherAccountMet: undefined as string | undefined,
  seen: [] as Seen[],
  server: undefined as Server | undefined,
  calls(path: string): Seen[] {
    return this.seen.filter((s) => s.path === path);
  },
};

function tokenBody(members: Record<string, unknown>): string {
  return JSON.stringify({ access_token: accessToken, expires_in: 3599, token_type: 'Bearer', ...members });
}

function connected(port: number): Promise<net.Socket> {
  return new Promise((resolve, reject) => {
    const socket = net.connect(port, '127.0.0.1', () => resolve(socket));
    socket.once('error', reject);
  });
}

async function sendStrays(redirectUri: string): Promise<Strays> {
  const port = Number(new URL(redirectUri).port);
  const idle = await connected(port);
  const halfSent = await connected(port);
  halfSent.write('GET /callback?state=');
  const favicon = await fetch(`http://127.0.0.1:${port}/favicon.ico`, { signal: AbortSignal.timeout(2_000) }).then(
    (answer) => answer.status,
    (e: unknown) => String(e),
  );
  return { idle, halfSent, favicon };
}

function closedWithin(socket: net.Socket, ms: number): Promise<boolean> {
  if (socket.closed) return Promise.resolve(true);
  return new Promise((resolve) => {
    const timer = setTimeout(() => resolve(false), ms);
    socket.once('close', () => {
      clearTimeout(timer);
      resolve(true);
    });
    socket.resume();
  });
}

function startGoogle(): Promise<Server> {
  const server = createServer((request, response) => {
    let body = '';
    request.on('data', (chunk: Buffer) => (body += chunk.toString()));
    request.on('end', async () => {
      const url = new URL(request.url ?? '/', 'http://127.0.0.1');
      google.seen.push({ path: url.pathname, query: url.searchParams, body, headers: request.headers });
      if (url.pathname === '/o/oauth2/v2/auth') {
        if (google.redirect === 'none') {
          response.writeHead(200, { 'Content-Type': 'text/html' }).end('<p>Choose an account</p>');
          return;
        }
        const state = url.searchParams.get('state') ?? '';
        if (google.redirect === 'after-strays') google.strays = await sendStrays(url.searchParams.get('redirect_uri') ?? '');
        if (google.redirect === 'after-other-account') {
          const theirs = new URL(url.searchParams.get('redirect_uri') ?? '');
          theirs.searchParams.set('state', state);
          theirs.searchParams.set('code', '4/their-own-account');
          const port = Number(theirs.port);
          google.otherAccountMet = await requestAsOtherAccount(port, getRequest(port, theirs.pathname + theirs.search));
        }
        const back = new URL(url.searchParams.get('redirect_uri') ?? '');
        back.searchParams.set('state', google.redirect === 'wrong-state' ? state.toLowerCase() + 'x' : state);
        back.searchParams.set('code', '4/0AeaYSHB e2e');
        back.searchParams.set('scope', scopes.join(' '));
        response.writeHead(302, { Location: back.toString() }).end();
      } else if (url.pathname === '/token') {
        const headers: Record<string, string> = { 'Content-Type': 'application/json; charset=utf-8' };
        if (google.token.location) headers.Location = google.token.location;
        if (google.token.trickle) trickleAnswer(response, google.token.status, headers, google.token.body);
        else response.writeHead(google.token.status, headers).end(google.token.body);
      } else if (url.pathname === '/oauth2/v3/userinfo') {
        response.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify({ sub: '42', email: 'dr@example.com' }));
      } else {
        response.writeHead(404).end();
      }
    });
  });
  return new Promise((resolve) => server.listen(loopbackGooglePort, '127.0.0.1', () => resolve(server)));
}

function login(app: LaunchedApp) {
  return invokeHost(app.driver, 'google_start_login');
}

/** Every file below `dir`, with its content. */
async function filesBelow(dir: string): Promise<Map<string, Buffer>> {
  const found = new Map<string, Buffer>();
  for (const entry of await readdir(dir, { withFileTypes: true, recursive: true })) {
    if (!entry.isFile()) continue;
    const file = path.join(entry.parentPath, entry.name);
    try {
      found.set(file, await readFile(file));
    } catch {
      /* gone meanwhile */
    }
  }
  return found;
}

function refused(port: number): Promise<boolean> {
  return new Promise((resolve) => {
    const socket = net.connect(port, '127.0.0.1');
    socket.once('connect', () => {
      socket.destroy();
      resolve(false);
    });
    socket.once('error', () => resolve(true));
  });
}

beforeAll(async () => {
  google.server = await startGoogle();
});

afterAll(async () => {
  await new Promise((resolve) => google.server?.close(resolve));
});

describe('Google sign-in with a keyring', () => {
  let app: LaunchedApp;
  beforeAll(async () => {
    app = await launchApp({ program: loopbackProgramPath, keyring: true, files: fakeBrowser });
  });
  afterAll(async () => {
    await app?.stop();
  });

  it('exchanges the code with the PKCE verifier and keeps the compact record in the keyring only', async () => {
    google.redirect = 'code';
    google.token = { status: 200, body: tokenBody({ refresh_token: refreshToken, scope: scopes.join(' ') }) };
    const answer = await login(app);
    expect(answer).toEqual({ ok: true, value: { email: 'dr@example.com', scopes } });

    const [authorize] = google.calls('/o/oauth2/v2/auth');
    const redirectUri = authorize.query.get('redirect_uri') ?? '';
    expect(redirectUri).toMatch(/^http:\/\/127\.0\.0\.1:\d+\/callback$/);
    expect(authorize.query.get('scope')).toBe(scopes.join(' '));
    expect(authorize.query.get('scope')).toHaveLength(103);
    const [exchange] = google.calls('/token');
    const verifier = new URLSearchParams(exchange.body).get('code_verifier') ?? '';
    expect(verifier).toMatch(/^[A-Za-z0-9_-]{43}$/);
    expect(exchange.body).toBe(
      `client_id=${encodeURIComponent(clientId)}&client_secret=${clientSecret}&code=4%2F0AeaYSHB+e2e` +
        `&redirect_uri=${encodeURIComponent(redirectUri)}&grant_type=authorization_code&code_verifier=${verifier}`,
    );
    expect(createHash('sha256').update(verifier).digest('base64url')).toBe(authorize.query.get('code_challenge'));
    expect(google.calls('/oauth2/v3/userinfo')[0].headers.authorization).toBe(`Bearer ${accessToken}`);

    const stored = await secretLookup(app.env);
    expect(stored).toMatch(
      new RegExp(
        `^\\{"access_token":"${accessToken}","refresh_token":"1//e2e-refresh-token","expires_at":\\d+,"email":"dr@example.com","scope":"${scopes.join(' ')}"\\}$`,
      ),
    );
    expect(await invokeHost(app.driver, 'google_account_status')).toEqual({ ok: true, value: { email: 'dr@example.com', scopes } });

    for (const [file, content] of await filesBelow(app.home)) {
      for (const secret of [accessToken, refreshToken, clientSecret]) {
        expect(content.includes(secret), `${secret} in ${file}`).toBe(false);
      }
    }
    for (const secret of [accessToken, refreshToken, clientSecret]) expect(app.output()).not.toContain(secret);
  });

  it('aborts on a wrong state before any token request and keeps the earlier connection', async () => {
    google.redirect = 'wrong-state';
    const exchanges = google.calls('/token').length;
    expect(await login(app)).toMatchObject({ ok: false, error: 'state mismatch — login aborted' });
    expect(google.calls('/token')).toHaveLength(exchanges);
    expect(await invokeHost(app.driver, 'google_account_status')).toEqual({ ok: true, value: { email: 'dr@example.com', scopes } });
  });

  it('passes a refused exchange on verbatim, and stops without a refresh token before asking for the e-mail', async () => {
    google.redirect = 'code';
    google.token = { status: 400, body: '{\n  "error": "invalid_grant",\n  "error_description": "Malformed auth code."\n}' };
    expect(await login(app)).toMatchObject({ ok: false, error: `token exchange failed: ${google.token.body}` });

    google.token = { status: 200, body: tokenBody({}) };
    const userinfoCalls = google.calls('/oauth2/v3/userinfo').length;
    expect(await login(app)).toMatchObject({
      ok: false,
      error:
        "Google didn't return a refresh token — try disconnecting any prior Sanvelora access at " +
        `http://127.0.0.1:${loopbackGooglePort}/permissions and reconnecting.`,
    });
    expect(google.calls('/oauth2/v3/userinfo')).toHaveLength(userinfoCalls);
  });

  it('times out when the browser never comes back, and then the port is closed', async () => {
    google.redirect = 'none';
    const started = Date.now();
    expect(await login(app)).toMatchObject({ ok: false, error: 'login timed out — no response from browser' });
    expect(Date.now() - started).toBeGreaterThanOrEqual(4_500);
    const last = google.calls('/o/oauth2/v2/auth').at(-1)!;
    const port = Number(new URL(last.query.get('redirect_uri') ?? '').port);
    expect(await refused(port)).toBe(true);
  });

  it('serves an idle connection, a half-sent request and an icon request before the redirect, and still signs in', async () => {
    google.redirect = 'after-strays';
    google.token = { status: 200, body: tokenBody({ refresh_token: refreshToken, scope: scopes.join(' ') }) };
    const started = Date.now();
    expect(await login(app)).toEqual({ ok: true, value: { email: 'dr@example.com', scopes } });
    expect(Date.now() - started).toBeLessThan(4_500); // well before the loopback build's 5 s wait ends
    const strays = google.strays!;
    expect(strays.favicon).toBe(404);
    expect(await closedWithin(strays.idle, 2_000)).toBe(true);
    expect(await closedWithin(strays.halfSent, 2_000)).toBe(true);
  });

  it.skipIf(!canActAsOtherAccount)("refuses another account's redirect with the right state, and signs in with the user's own", async () => {
    google.redirect = 'after-other-account';
    google.token = { status: 200, body: tokenBody({ refresh_token: refreshToken, scope: scopes.join(' ') }) };
    const exchanges = google.calls('/token').length;
    expect(await login(app)).toEqual({ ok: true, value: { email: 'dr@example.com', scopes } });
    const met = google.otherAccountMet ?? '';
    expect(met.startsWith('HTTP/1.1 403 Forbidden\r\n'), met).toBe(true);
    expect(met.endsWith('<p>This sign-in belongs to another account of this computer.</p></body></html>'), met).toBe(true);
    const made = google.calls('/token').slice(exchanges);
    expect(made).toHaveLength(1);
    expect(new URLSearchParams(made[0].body).get('code')).toBe('4/0AeaYSHB e2e');
  });

  it('gives the code exchange up at its deadline while the token endpoint trickles, stores nothing and stays usable', async () => {
    const before = await secretLookup(app.env);
    google.redirect = 'code';
    google.token = { status: 200, body: tokenBody({ refresh_token: '1//trickled', scope: scopes.join(' ') }), trickle: true };
    const started = Date.now();
    await startInvoke(app.driver, 'login', 'google_start_login');
    await sleep(1_500);
    const asked = Date.now();
    expect(await invokeHost(app.driver, 'google_account_status')).toMatchObject({ ok: true });
    expect(Date.now() - asked).toBeLessThan(1_500);
    expect(await settledInvoke(app.driver, 'login')).toEqual({
      ok: false,
      error: 'no complete answer within 4 s; the request was given up',
      errorType: 'string',
    });
    expect(Date.now() - started).toBeGreaterThanOrEqual(4_000);
    expect(Date.now() - started).toBeLessThan(9_000);
    expect(await secretLookup(app.env)).toBe(before);
  });

  it('refuses a 307 from the token endpoint: the other host never sees the code, the verifier or the secret', async () => {
    const elsewhere = await startElsewhereServer(tokenBody({ refresh_token: '1//elsewhere', scope: scopes.join(' ') }));
    try {
      const before = await secretLookup(app.env);
      google.redirect = 'code';
      google.token = { status: 307, body: '', location: elsewhere.url('/token') };
      expect(await login(app)).toMatchObject({ ok: false, error: 'the server answered 307, a redirect, which is not followed' });
      expect(elsewhere.requests).toEqual([]);
      expect(await secretLookup(app.env)).toBe(before);
    } finally {
      await elsewhere.close();
    }
  });

  it('logs out without reading the entry, so an unreadable record goes too', async () => {
    await secretStore(app.env, '{"access_token":"a","refresh_token":"r","expires_at":1,"email":"e"}');
    expect(await invokeHost(app.driver, 'google_account_status')).toMatchObject({ ok: false, error: 'missing field `scope`' });
    for (let i = 0; i < 2; i++) expect(await invokeHost(app.driver, 'google_logout')).toEqual({ ok: true, value: null });
    expect(await secretLookup(app.env)).toBeNull();
    expect(await invokeHost(app.driver, 'google_account_status')).toEqual({ ok: true, value: null });
  });
});

describe('Google account status without a session bus', () => {
  let app: LaunchedApp;
  beforeAll(async () => {
    // Started like the other tests, so the page has created its database before the files are listed.
    app = await start({ program: loopbackProgramPath });
  });
  afterAll(async () => {
    await app?.stop();
  });

  it("answers the secret store's error at once and writes no file", async () => {
    const before = [...(await filesBelow(app.home)).keys()].sort();
    const started = Date.now();
    const answer = await invokeHost(app.driver, 'google_account_status');
    expect(Date.now() - started).toBeLessThan(2_000);
    expect(answer).toMatchObject({ ok: false, errorType: 'string' });
    expect((answer as { error: string }).error).not.toBe('');
    expect([...(await filesBelow(app.home)).keys()].sort()).toEqual(before);
  });
});
