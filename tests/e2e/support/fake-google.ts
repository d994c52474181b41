// Google's authorisation, token, userinfo, Drive upload and Calendar endpoints, on 127.0.0.1 at
// the port the loopback build is configured with. The authorisation page sends the browser
// straight back to the sign-in's redirect address with a code and every scope. A token refresh,
// an upload and an event's creation or deletion answer what the test scripted for them, else a
// success; every request is kept raw, so a test can compare bodies byte for byte.
import { createServer, type IncomingHttpHeaders, type Server } from 'node:http';
import { loopbackGooglePort } from './launch-app';

export const FAKE_GOOGLE_EMAIL = 'dr@example.com';
export const FAKE_GOOGLE_SCOPES = ['openid', 'email', 'https://www.googleapis.com/auth/calendar.events', 'https://www.googleapis.com/auth/drive.file'];

/** The access token a scripted-free refresh hands out. */
export const REFRESHED_ACCESS_TOKEN = 'ya29.e2e-refreshed';

export interface RecordedRequest {
  method: string;
  /** The path as sent, percent-encoding included. */
  path: string;
  /** The query as sent, without "?" ("" without one). */
  query: string;
  headers: IncomingHttpHeaders;
  body: Buffer;
}

export interface ScriptedReply {
  status: number;
  body?: string;
  contentType?: string;
  /** Announces a longer body than it sends and then drops the connection. */
  unreadable?: boolean;
}

export type ScriptedEndpoint = 'refresh' | 'upload' | 'create' | 'delete';

export interface FakeGoogle {
  stop(): Promise<void>;
  /** Every request, in the order of arrival. */
  readonly requests: RecordedRequest[];
  /** The requests of one scripted endpoint. */
  requestsTo(endpoint: ScriptedEndpoint): RecordedRequest[];
  /** Queues the endpoint's next reply; without one queued it answers its success. */
  script(endpoint: ScriptedEndpoint, reply: ScriptedReply): void;
}

const EVENTS_PATH = '/calendar/v3/calendars/primary/events';

function endpointOf(method: string, path: string, body: Buffer): ScriptedEndpoint | null {
  if (method === 'POST' && path === '/token') {
    return new URLSearchParams(body.toString()).get('grant_type') === 'refresh_token' ? 'refresh' : null;
  }
  if (method === 'POST' && path === '/upload/drive/v3/files') return 'upload';
  if (method === 'POST' && path === EVENTS_PATH) return 'create';
  if (method === 'DELETE' && path.startsWith(`${EVENTS_PATH}/`)) return 'delete';
  return null;
}

const successes: Record<ScriptedEndpoint, () => ScriptedReply> = {
  refresh: () => ({ status: 200, body: JSON.stringify({ access_token: REFRESHED_ACCESS_TOKEN, expires_in: 3599, token_type: 'Bearer' }) }),
  upload: () => ({ status: 200, body: JSON.stringify({ kind: 'drive#file', id: 'drive-file-1', name: 'backup.json' }) }),
  create: () => ({ status: 200, body: JSON.stringify({ kind: 'calendar#event', id: 'e2eevent1', status: 'confirmed' }) }),
  delete: () => ({ status: 204 }),
};

export async function startFakeGoogle(): Promise<FakeGoogle> {
  const requests: RecordedRequest[] = [];
  const scripted: Record<ScriptedEndpoint, ScriptedReply[]> = { refresh: [], upload: [], create: [], delete: [] };
  const server: Server = createServer((request, response) => {
    const chunks: Buffer[] = [];
    request.on('data', (chunk: Buffer) => chunks.push(chunk));
    request.on('end', () => {
      const raw = request.url ?? '/';
      const [path, query = ''] = raw.split('?', 2) as [string, string?];
      const body = Buffer.concat(chunks);
      const method = request.method ?? 'GET';
      requests.push({ method, path, query, headers: request.headers, body });
      const url = new URL(raw, 'http://127.0.0.1');
      const endpoint = endpointOf(method, path, body);
      if (endpoint !== null) {
        const reply = scripted[endpoint].shift() ?? successes[endpoint]();
        const content = Buffer.from(reply.body ?? '');
        const headers = { 'Content-Type': reply.contentType ?? 'application/json; charset=UTF-8' };
        if (reply.unreadable) {
          response.writeHead(reply.status, { ...headers, 'Content-Length': String(content.length + 100) });
          response.write(content, () => response.socket?.destroy());
        } else {
          response.writeHead(reply.status, headers).end(content);
        }
      } else if (url.pathname === '/o/oauth2/v2/auth') {
        const back = new URL(url.searchParams.get('redirect_uri') ?? '');
        back.searchParams.set('state', url.searchParams.get('state') ?? '');
        back.searchParams.set('code', 'e2e-code');
        back.searchParams.set('scope', FAKE_GOOGLE_SCOPES.join(' '));
        response.writeHead(302, { Location: back.toString() }).end();
      } else if (url.pathname === '/token') {
        const tokens = { access_token: 'e2e-access', refresh_token: 'e2e-refresh', expires_in: 3599, token_type: 'Bearer', scope: FAKE_GOOGLE_SCOPES.join(' ') };
        response.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify(tokens));
      } else if (url.pathname === '/oauth2/v3/userinfo') {
        response.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify({ sub: '42', email: FAKE_GOOGLE_EMAIL }));
      } else {
        response.writeHead(404).end();
      }
    });
  });
  await new Promise<void>((resolve, reject) => {
    server.once('error', reject);
    server.listen(loopbackGooglePort, '127.0.0.1', () => resolve());
  });
  return {
    requests,
    requestsTo: (endpoint) => requests.filter((seen) => endpointOf(seen.method, seen.path, seen.body) === endpoint),
    script: (endpoint, reply) => void scripted[endpoint].push(reply),
    stop: () => {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
}
