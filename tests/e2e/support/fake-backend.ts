// The maker's backend as the loopback build reaches it: one server on the loopback backend port
// that records every request and answers from what the test sets.
import { createServer, type IncomingHttpHeaders, type Server } from 'node:http';
import { trickleAnswer } from './trickle-answer';

/** Where the loopback build finds the maker's backend, and the key it sends. */
export const loopbackBackendPort = 47794;
export const loopbackBackendKey = 'loopback-test-key';

export interface BackendRequest {
  method: string;
  path: string;
  headers: IncomingHttpHeaders;
  body: string;
}

export interface BackendAnswer {
  status: number;
  body: string;
  /** Further headers of the answer (for example a Location). */
  headers?: Record<string, string>;
  /** Sends the head at once and the body two bytes a second, as long as the client stays. */
  trickle?: boolean;
}

export interface FakeBackend {
  requests: BackendRequest[];
  /** Answers each request by its path and body; a 404 for a path it does not know. */
  answer: (request: BackendRequest) => BackendAnswer;
  of(path: string): BackendRequest[];
  close(): Promise<void>;
}

export async function startFakeBackend(): Promise<FakeBackend> {
  const backend: FakeBackend = {
    requests: [],
    answer: () => ({ status: 404, body: 'no such function' }),
    of(path) {
      return this.requests.filter((r) => r.path === path);
    },
    close: () => {
      server.closeAllConnections();
      return new Promise((resolve) => server.close(() => resolve()));
    },
  };
  const server: Server = createServer((request, response) => {
    let body = '';
    request.setEncoding('utf8');
    request.on('data', (chunk: string) => (body += chunk));
    request.on('end', () => {
      const seen = { method: request.method ?? '', path: request.url ?? '', headers: request.headers, body };
      backend.requests.push(seen);
      const { status, body: answer, headers, trickle } = backend.answer(seen);
      const head = { 'Content-Type': 'application/json', ...headers };
      if (trickle) trickleAnswer(response, status, head, answer);
      else response.writeHead(status, head).end(answer);
    });
  });
  await new Promise<void>((resolve) => server.listen(loopbackBackendPort, '127.0.0.1', () => resolve()));
  return backend;
}
