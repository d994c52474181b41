// An answer from a server that never stalls but never finishes in time either: the whole head at
// once, then the body two bytes a second, which no low-speed limit cuts.
import type { ServerResponse } from 'node:http';

/** Sends the head with the whole body's length at once, then the body two bytes a second, until it
 *  is sent or the client has gone. */
export function trickleAnswer(response: ServerResponse, status: number, headers: Record<string, string>, body: string): void {
  const bytes = Buffer.from(body);
  response.writeHead(status, { ...headers, 'Content-Length': String(bytes.length) });
  response.flushHeaders();
  let sent = 0;
  const timer = setInterval(() => {
    if (response.destroyed || sent >= bytes.length) {
      clearInterval(timer);
      if (!response.destroyed) response.end();
      return;
    }
    response.write(bytes.subarray(sent, sent + 2));
    sent += 2;
  }, 1000);
  response.once('close', () => clearInterval(timer));
}
