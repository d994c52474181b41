// Usage analytics from the real program: events the main page sends reach a collector on 127.0.0.1
// in batches, with their properties; with the collector down the program goes on and keeps its
// queue bounded. Runs the loopback build, whose collector address is 127.0.0.1.
import { createServer, type Server } from 'node:http';
import { readFile } from 'node:fs/promises';
import { afterAll, beforeAll, describe, expect, it } from 'vitest';
import { invokeHost } from './support/host-invoke';
import { launchApp, loopbackAnalyticsPort, loopbackProgramPath, type LaunchedApp } from './support/launch-app';

interface Batch {
  appKey: string;
  events: { name: string; props: Record<string, unknown>; appVersion: string }[];
}

function startCollector(batches: Batch[]): Promise<Server> {
  const server = createServer((request, response) => {
    let body = '';
    request.on('data', (chunk) => (body += chunk));
    request.on('end', () => {
      batches.push(JSON.parse(body) as Batch);
      response.writeHead(200, { 'Content-Type': 'application/json' }).end('{}');
    });
  });
  return new Promise((resolve) => server.listen(loopbackAnalyticsPort, '127.0.0.1', () => resolve(server)));
}

async function residentKiB(pid: number): Promise<number> {
  const status = await readFile(`/proc/${pid}/status`, 'utf8');
  return Number(/VmRSS:\s+(\d+)/.exec(status)?.[1] ?? 0);
}

describe('usage analytics', () => {
  let app: LaunchedApp;
  let collector: Server | undefined;
  const batches: Batch[] = [];

  beforeAll(async () => {
    collector = await startCollector(batches);
    app = await launchApp({ program: loopbackProgramPath });
  });

  afterAll(async () => {
    await app?.stop();
    await new Promise((resolve) => (collector ? collector.close(resolve) : resolve(undefined)));
  });

  it('delivers an event sent from the main page, with its properties, in a batch', async () => {
    const sent = await invokeHost(app.driver, 'analytics.track_event', {
      name: 'e2e_probe',
      props: { screen: 'home', count: 3 },
    });
    expect(sent).toEqual({ ok: true, value: null });
    const probe = () => batches.flatMap((b) => b.events).find((e) => e.name === 'e2e_probe');
    await app.driver.wait(async () => probe() !== undefined, 30_000, 'the collector received no batch with the event');
    expect(probe()).toMatchObject({ name: 'e2e_probe', props: { screen: 'home', count: 3 }, appVersion: '1.13.0' });
    expect(batches[0].appKey).toMatch(/^[A-Z]{2}\d{2}-\d{10}$/);
  });

  it('goes on with the collector down, its memory bounded', async () => {
    await new Promise((resolve) => collector!.close(resolve));
    collector = undefined;
    const before = await residentKiB(app.process.pid!);
    const result = await app.driver.executeAsyncScript<string>(`
      const done = arguments[arguments.length - 1];
      (async () => {
        for (let i = 0; i < 5000; i++) {
          await window.__host.invoke('analytics.track_event', { name: 'e2e_flood', props: { i, text: 'x'.repeat(200) } });
        }
        return 'sent';
      })().then(done, (e) => done(String(e)));`);
    expect(result).toBe('sent');
    // Past one sending interval the program still answers, and has not kept the flood.
    await new Promise((r) => setTimeout(r, 11_000));
    expect(await invokeHost(app.driver, 'greet', { name: 'still here' })).toMatchObject({ ok: true });
    const after = await residentKiB(app.process.pid!);
    expect(after - before).toBeLessThan(64 * 1024);
  });
});
