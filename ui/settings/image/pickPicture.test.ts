import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '../../shell/testing/fakeHost';
import { pickPicture } from './pickPicture';

// The worker's part is not in Node: the working copy names the file and type it was made from.
const made = vi.hoisted(() => ({ from: [] as unknown[] }));
vi.mock('./workingPicture', () => ({
  workingPicture: async (file: { token: string }, type: string) => {
    made.from.push([file, type]);
    if (file.token === 'unreadable') throw new Error('the file changed since it was chosen');
    return { url: `blob:picture-${file.token}`, release: () => undefined };
  },
}));

let host: FakeHost;
beforeEach(() => {
  made.from = [];
  host = installFakeHost();
});
afterEach(() => {
  globalThis.__host = undefined;
});

const choose = (answer: unknown) => host.handle('dialog.open', () => answer);

describe('pickPicture', () => {
  it('asks for one file under the image filter, to be read through the host, and prepares it by the type its name gives', async () => {
    choose({ path: '/home/ana/Logo.JPG', token: 'a1', size: 41_000_000 });
    expect((await pickPicture())?.url).toBe('blob:picture-a1');
    expect(host.callsOf('dialog.open')).toEqual([
      {
        multiple: false,
        directory: false,
        filters: [{ name: 'Images', extensions: ['png', 'jpg', 'jpeg', 'webp', 'gif', 'bmp', 'svg'] }],
        chosenFile: true,
      },
    ]);
    expect(made.from).toEqual([[{ path: '/home/ana/Logo.JPG', token: 'a1', size: 41_000_000 }, 'image/jpeg']]);
    // No call reads the file's bytes through the bridge.
    expect(host.calls.map(({ name }) => name)).toEqual(['dialog.open']);
  });

  it('answers null when the dialog is cancelled, and prepares nothing', async () => {
    choose(null);
    expect(await pickPicture()).toBeNull();
    expect(made.from).toEqual([]);
  });

  it.each<[string, () => void, unknown]>([
    // The host's own text, as it rejected.
    ['the dialog fails', () => host.handle('dialog.open', () => Promise.reject('the dialog failed')), 'the dialog failed'],
    ['the dialog answers no file to read', () => choose('/home/ana/logo.png'), new Error('the file dialog gave no readable file')],
    ['the file cannot be read', () => choose({ path: '/home/ana/logo.png', token: 'unreadable', size: 3 }), new Error('the file changed since it was chosen')],
  ])('rejects when %s', async (_, arrange, error) => {
    arrange();
    await expect(pickPicture()).rejects.toEqual(error);
  });
});
