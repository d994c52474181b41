import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from './testing/fakeHost';
import { checkForUpdate, downloadPercent, installUpdate, isMajorUpdate, type UpdateInfo } from './updater';

const update: UpdateInfo = { currentVersion: '1.13.0', version: '1.14.0', date: null, body: null, rawJson: {}, rid: 4 };

let host: FakeHost;
beforeEach(() => {
  host = installFakeHost({ 'process.restart': () => null });
});
afterEach(() => {
  vi.restoreAllMocks();
});

describe('isMajorUpdate', () => {
  it.each([
    ['1.13.0', '2.0.0', true],
    ['1.13.0', '1.14.0', false],
    ['1.13.0', '1.13.1', false],
    ['1.13.0', '10-beta.1', true],
    ['1.13.0', 'v2.0.0', false],
    ['2.0.0', '1.99.0', false],
    ['v1.0.0', '1.0.0', true],
  ])('%s to %s: %s', (current, next, major) => {
    expect(isMajorUpdate(current, next)).toBe(major);
  });
});

describe('downloadPercent', () => {
  it.each([
    [{ downloaded: 5, total: 1000 }, 1],
    [{ downloaded: 4, total: 1000 }, 0],
    [{ downloaded: 500, total: 1000 }, 50],
    [{ downloaded: 1500, total: 1000 }, 100],
    [{ downloaded: 10, total: 0 }, null],
    [{ downloaded: 10, total: null }, null],
  ])('%j gives %s', (progress, percent) => {
    expect(downloadPercent(progress)).toBe(percent);
  });
});

describe('checkForUpdate', () => {
  it('answers the update, or none', async () => {
    host.handle('updater.check', () => update);
    expect(await checkForUpdate()).toEqual(update);
    host.handle('updater.check', () => null);
    expect(await checkForUpdate()).toBeNull();
  });

  it('turns a failed check into no update and a warning', async () => {
    host.handle('updater.check', () => {
      throw 'could not reach the update server';
    });
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    expect(await checkForUpdate()).toBeNull();
    expect(warn).toHaveBeenCalledWith('[updater] check failed:', 'could not reach the update server');
  });
});

describe('installUpdate', () => {
  function downloadSending(events: unknown[]) {
    host.handle('updater.download_and_install', (args) => {
      expect(args.rid).toBe(4);
      const channel = `__channel:${String(args.onEvent)}`;
      // The page must already listen when the download starts.
      expect(host.listenerCount(channel)).toBe(1);
      for (const event of events) host.emitEvent(channel, event);
      return null;
    });
  }

  it('reports progress at every event, stops listening, then restarts', async () => {
    downloadSending([
      { event: 'Started', data: { contentLength: 1000 } },
      { event: 'Progress', data: { chunkLength: 400 } },
      { event: 'Progress', data: { chunkLength: 700 } },
      { event: 'Finished' },
    ]);
    const reports: unknown[] = [];
    await installUpdate(update, (progress) => reports.push(progress));
    expect(reports).toEqual([
      { downloaded: 0, total: 1000 },
      { downloaded: 400, total: 1000 },
      { downloaded: 1100, total: 1000 },
      { downloaded: 1100, total: 1000 },
    ]);
    const names = host.calls.map((c) => c.name);
    expect(names.indexOf('process.restart')).toBeGreaterThan(names.indexOf('updater.download_and_install'));
    expect(names).toContain('core.event.unlisten');
  });

  it('keeps the size unknown when the download announces none', async () => {
    downloadSending([{ event: 'Started', data: { contentLength: null } }, { event: 'Progress', data: { chunkLength: 9 } }]);
    const reports: unknown[] = [];
    await installUpdate(update, (progress) => reports.push(progress));
    expect(reports).toEqual([
      { downloaded: 0, total: null },
      { downloaded: 9, total: null },
    ]);
  });

  it('fails without restarting when the download fails, and fails when the restart does', async () => {
    host.handle('updater.download_and_install', () => {
      throw 'the package signature does not verify';
    });
    await expect(installUpdate(update, () => undefined)).rejects.toBe('the package signature does not verify');
    expect(host.callsOf('process.restart')).toEqual([]);

    downloadSending([]);
    host.handle('process.restart', () => {
      throw 'restart refused';
    });
    await expect(installUpdate(update, () => undefined)).rejects.toBe('restart refused');
  });
});
