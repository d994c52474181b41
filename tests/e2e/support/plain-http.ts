// Plain HTTP requests to the automation server from Node, with headers exactly as given, for the
// tests of the request guard and for waiting on /status.
import http from 'node:http';
import net from 'node:net';

export interface PlainResponse {
  status: number;
  body: string;
  json: unknown;
}

export interface PlainRequest {
  method?: string;
  path?: string;
  /** Sent as they are; Host defaults to 127.0.0.1:<port>. */
  headers?: Record<string, string>;
  body?: string;
}

export function plainRequest(port: number, request: PlainRequest = {}): Promise<PlainResponse> {
  return new Promise((resolve, reject) => {
    const headers: Record<string, string> = { Host: `127.0.0.1:${port}`, ...request.headers };
    if (request.body !== undefined) headers['Content-Length'] = String(Buffer.byteLength(request.body));
    const req = http.request(
      { host: '127.0.0.1', port, method: request.method ?? 'GET', path: request.path ?? '/status', headers, agent: false },
      (res) => {
        let body = '';
        res.setEncoding('utf8');
        res.on('data', (chunk: string) => (body += chunk));
        res.on('end', () => {
          let json: unknown = undefined;
          try {
            json = JSON.parse(body);
          } catch {
            /* not JSON */
          }
          resolve({ status: res.statusCode ?? 0, body, json });
        });
      },
    );
    req.setTimeout(10_000, () => req.destroy(new Error(`no answer from port ${port} within 10 s`)));
    req.on('error', reject);
    if (request.body !== undefined) req.write(request.body);
    req.end();
  });
}

export async function getStatus(port: number): Promise<{ ready: boolean; message: string }> {
  const r = await plainRequest(port);
  const value = (r.json as { value?: { ready?: boolean; message?: string } } | undefined)?.value;
  if (r.status !== 200 || !value) throw new Error(`/status answered ${r.status}: ${r.body}`);
  return { ready: value.ready === true, message: value.message ?? '' };
}

/** A port on 127.0.0.1 that nothing listens on at the moment. */
export function freePort(): Promise<number> {
  return new Promise((resolve, reject) => {
    const server = net.createServer();
    server.once('error', reject);
    server.listen(0, '127.0.0.1', () => {
      const { port } = server.address() as net.AddressInfo;
      server.close(() => resolve(port));
    });
  });
}

/** Whether something listens on 127.0.0.1 at `port`. */
export function portInUse(port: number): Promise<boolean> {
  return new Promise((resolve) => {
    const socket = net.connect({ host: '127.0.0.1', port });
    socket.once('connect', () => {
      socket.destroy();
      resolve(true);
    });
    socket.once('error', () => resolve(false));
  });
}

/** Occupies `port` (0: any) on 127.0.0.1 until closed. */
export function occupyPort(port = 0): Promise<net.Server> {
  return new Promise((resolve, reject) => {
    const server = net.createServer((socket) => socket.destroy());
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}
