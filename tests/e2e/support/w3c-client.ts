// The WebDriver protocol spoken in plain HTTP, as a client of the W3C standard would, over one
// kept-alive connection: each command's HTTP status and its `value` as the server answered them.
import http from 'node:http';

export interface W3cAnswer {
  status: number;
  // eslint-disable-next-line @typescript-eslint/no-explicit-any -- the value is whatever the command answers
  value: any;
}

export interface W3cClient {
  send(method: 'GET' | 'POST' | 'DELETE', path: string, body?: unknown): Promise<W3cAnswer>;
  /** Starts a session with these capabilities (alwaysMatch); answers New Session as it came. */
  newSession(capabilities?: Record<string, unknown>): Promise<W3cAnswer>;
  /** The path of a command of the current session. */
  session(path: string): string;
  /** Ends the session this client started, if it is still open (after a failed test). */
  endSession(): Promise<void>;
  close(): void;
}

export function w3cClient(port: number): W3cClient {
  const agent = new http.Agent({ keepAlive: true, maxSockets: 1 });
  let sessionId = '';
  const send = (method: 'GET' | 'POST' | 'DELETE', path: string, body?: unknown) =>
    new Promise<W3cAnswer>((resolve, reject) => {
      const text = method === 'POST' ? JSON.stringify(body ?? {}) : undefined;
      const headers: Record<string, string> = { 'Content-Type': 'application/json' };
      if (text !== undefined) headers['Content-Length'] = String(Buffer.byteLength(text));
      const req = http.request({ host: '127.0.0.1', port, method, path, headers, agent }, (res) => {
        let data = '';
        res.setEncoding('utf8');
        res.on('data', (chunk: string) => (data += chunk));
        res.on('end', () => {
          try {
            resolve({ status: res.statusCode ?? 0, value: (JSON.parse(data) as { value: unknown }).value });
          } catch (e) {
            reject(new Error(`${method} ${path} answered ${res.statusCode}: ${data} (${String(e)})`));
          }
        });
      });
      req.setTimeout(60_000, () => req.destroy(new Error(`${method} ${path}: no answer within 60 s`)));
      req.on('error', reject);
      if (text !== undefined) req.write(text);
      req.end();
    });
  return {
    send,
    async newSession(capabilities = {}) {
      const answer = await send('POST', '/session', {
        capabilities: { alwaysMatch: { browserName: 'sanvelora', ...capabilities } },
      });
      if (answer.status === 200) sessionId = answer.value.sessionId;
      return answer;
    },
    session: (path) => `/session/${sessionId}${path}`,
    async endSession() {
      // The program may have ended (its last window closed).
      if (sessionId) await send('DELETE', `/session/${sessionId}`).catch(() => undefined);
      sessionId = '';
    },
    close: () => agent.destroy(),
  };
}
