// The two outside services the shell talks to, played on 127.0.0.1 at the addresses the loopback
// build of the program is configured with: the analytics collector and the update manifest host.
import { createServer, type IncomingMessage, type Server, type ServerResponse } from 'node:http';
import { loopbackAnalyticsPort, loopbackUpdatePort } from '../support/launch-app';

const MANIFEST_PATH = '/storage/v1/object/public/updates/latest.json';

export interface TrackedEvent {
  name: string;
  props: Record<string, unknown>;
}

async function body(request: IncomingMessage): Promise<Buffer> {
  const chunks: Buffer[] = [];
  for await (const chunk of request) chunks.push(chunk as Buffer);
  return Buffer.concat(chunks);
}

function listenOn(port: number, handler: (req: IncomingMessage, res: ServerResponse) => void): Promise<Server> {
  const server = createServer(handler);
  return new Promise((resolve, reject) => {
    server.once('error', reject);
    server.listen(port, '127.0.0.1', () => resolve(server));
  });
}

function close(server: Server): Promise<void> {
  server.closeAllConnections();
  return new Promise((resolve) => server.close(() => resolve()));
}

export interface Collector {
  events: TrackedEvent[];
  stop(): Promise<void>;
}

/** Records every event of every batch the program posts, in arrival order. */
export async function startCollector(): Promise<Collector> {
  const events: TrackedEvent[] = [];
  const server = await listenOn(loopbackAnalyticsPort, (request, response) => {
    void body(request).then((raw) => {
      try {
        const batch = JSON.parse(raw.toString('utf8')) as { events?: TrackedEvent[] };
        for (const event of batch.events ?? []) events.push({ name: event.name, props: event.props });
      } catch {
        // A body that is not a batch is answered like any other; the test sees no event from it.
      }
      response.writeHead(200, { 'Content-Type': 'application/json' }).end('{}');
    });
  });
  return { events, stop: () => close(server) };
}

export interface ReleaseOffer {
  version: string;
  /** The package served at /package, or null for a download that fails. */
  packageBytes: Buffer | null;
  /** Base64 of the package's .minisig file. */
  signature: string;
  /** The package is sent in this many parts with a pause between them, so progress can be seen. */
  parts?: number;
  /** The offer is withdrawn once its package has been sent (the restarted program finds none). */
  withdrawAfterDownload?: boolean;
}

async function sendInParts(response: ServerResponse, bytes: Buffer, parts: number): Promise<void> {
  response.writeHead(200, { 'Content-Type': 'application/octet-stream', 'Content-Length': bytes.length });
  const size = Math.ceil(bytes.length / parts);
  for (let start = 0; start < bytes.length; start += size) {
    if (start > 0) await new Promise((resolve) => setTimeout(resolve, 250));
    response.write(bytes.subarray(start, start + size));
  }
  await new Promise<void>((resolve) => response.end(resolve));
}

export interface UpdateHost {
  offer: ReleaseOffer | null;
  manifestRequests: number;
  packageRequests: number;
  stop(): Promise<void>;
}

/** Serves latest.json for the current offer (404 when there is none) and its package. */
export async function startUpdateHost(): Promise<UpdateHost> {
  const host: UpdateHost = { offer: null, manifestRequests: 0, packageRequests: 0, stop: async () => undefined };
  const server = await listenOn(loopbackUpdatePort, (request, response) => {
    const offer = host.offer;
    if (request.url === MANIFEST_PATH) host.manifestRequests += 1;
    if (request.url === MANIFEST_PATH && offer) {
      const manifest = {
        version: offer.version,
        notes: 'Test release',
        pub_date: '2026-01-01T00:00:00Z',
        platforms: {
          'linux-x86_64': { signature: offer.signature, url: `http://127.0.0.1:${loopbackUpdatePort}/package` },
        },
      };
      response.writeHead(200, { 'Content-Type': 'application/json' }).end(JSON.stringify(manifest));
    } else if (request.url === '/package' && offer?.packageBytes) {
      host.packageRequests += 1;
      void sendInParts(response, offer.packageBytes, offer.parts ?? 1).then(() => {
        if (offer.withdrawAfterDownload) host.offer = null;
      });
    } else {
      if (request.url === '/package') host.packageRequests += 1;
      response.writeHead(404).end();
    }
  });
  host.stop = () => close(server);
  return host;
}
