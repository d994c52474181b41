import { afterEach, describe, expect, it } from 'vitest';
import { awaitDownloadOutcome, DOWNLOAD_ENDED_EVENT } from './downloadOutcome';
import { installFakeHost } from '../testing/fakeHost';

afterEach(() => {
  globalThis.__host = undefined;
});

const saved = { suggestedName: 'backup.json', saved: true, file: 'backup (1).json', folder: '/home/ana/Downloads', reason: null, error: null };

describe('awaitDownloadOutcome', () => {
  it('takes the first end of the expected download, even one told while the download is being started, and then stops listening', async () => {
    const host = installFakeHost();
    const outcome = awaitDownloadOutcome(async () => {
      host.emitEvent(DOWNLOAD_ENDED_EVENT, { ...saved, suggestedName: 'history-Ana.pdf' });
      host.emitEvent(DOWNLOAD_ENDED_EVENT, { suggestedName: 'backup.json', saved: 'yes' });
      host.emitEvent(DOWNLOAD_ENDED_EVENT, saved);
      return true;
    }, (name) => name === 'backup.json');
    expect(await outcome).toEqual({ saved: true, suggestedName: 'backup.json', file: 'backup (1).json', folder: '/home/ana/Downloads' });
    expect(host.listenerCount(DOWNLOAD_ENDED_EVENT)).toBe(0);
  });

  it.each([
    ['a reason it knows', { reason: 'no-space', error: 'not enough free space: 0 bytes free' }, 'no-space', 'not enough free space: 0 bytes free'],
    ['a reason it does not know as another one', { reason: 'quota', error: 'over quota' }, 'other', 'over quota'],
    ['no reason at all', { reason: null, error: null }, 'other', 'unknown error'],
  ])('reads a failure with %s', async (_, failure, reason, error) => {
    const host = installFakeHost();
    const outcome = awaitDownloadOutcome(async () => {
      setTimeout(() => host.emitEvent(DOWNLOAD_ENDED_EVENT, { suggestedName: 'backup.json', saved: false, file: null, folder: '/mnt/full', ...failure }), 0);
    }, () => true);
    expect(await outcome).toEqual({ saved: false, suggestedName: 'backup.json', file: null, folder: '/mnt/full', reason, error });
  });

  it('waits for nothing when no download was started, and passes on a failing start', async () => {
    const host = installFakeHost();
    expect(await awaitDownloadOutcome(async () => false, () => true)).toBeNull();
    await expect(awaitDownloadOutcome(() => Promise.reject(new Error('database is locked')), () => true)).rejects.toThrow('database is locked');
    expect(host.listenerCount(DOWNLOAD_ENDED_EVENT)).toBe(0);
  });
});
