import { afterEach, beforeEach, describe, expect, it } from 'vitest';
import { installFakeHost, type FakeHost } from '../../shell/testing/fakeHost';
import { pickImageAsDataUrl, pickTextFile } from './filePickers';

let host: FakeHost;
let files: Map<string, Uint8Array>;
beforeEach(() => {
  files = new Map();
  host = installFakeHost({
    'read_file_bytes': ({ path }) => {
      const bytes = files.get(path as string);
      if (!bytes) throw 'No such file or directory (os error 2)';
      return bytes.buffer.slice(bytes.byteOffset, bytes.byteOffset + bytes.byteLength);
    },
  });
});
afterEach(() => {
  globalThis.__host = undefined;
});

const choose = (path: string | null) => host.handle('dialog.open', () => path);

describe('pickImageAsDataUrl', () => {
  it('asks for one file under the image filter and answers its bytes as a data URL', async () => {
    files.set('/home/ana/Logo.JPG', new Uint8Array([0xff, 0xd8, 0xff, 0x00, 0x10]));
    choose('/home/ana/Logo.JPG');
    expect(await pickImageAsDataUrl()).toBe('data:image/jpeg;base64,/9j/ABA=');
    expect(host.callsOf('dialog.open')).toEqual([
      { multiple: false, directory: false, filters: [{ name: 'Images', extensions: ['png', 'jpg', 'jpeg', 'webp', 'gif', 'bmp', 'svg'] }] },
    ]);
    expect(host.callsOf('read_file_bytes')).toEqual([{ path: '/home/ana/Logo.JPG' }]);
  });

  it('answers null and reads nothing when the dialog is cancelled', async () => {
    choose(null);
    expect(await pickImageAsDataUrl()).toBeNull();
    expect(host.callsOf('read_file_bytes')).toEqual([]);
  });

  it('passes the host error of the dialog and of the read unchanged', async () => {
    choose('/home/ana/gone.png');
    await expect(pickImageAsDataUrl()).rejects.toBe('No such file or directory (os error 2)');
    host.handle('dialog.open', () => {
      throw 'the dialog failed';
    });
    await expect(pickImageAsDataUrl()).rejects.toBe('the dialog failed');
  });
});

describe('pickTextFile', () => {
  it('offers json by default, or the extensions given, under the filter "File"', async () => {
    choose(null);
    await pickTextFile();
    await pickTextFile(['txt', 'csv']);
    expect(host.callsOf('dialog.open').map((args) => args.filters)).toEqual([
      [{ name: 'File', extensions: ['json'] }],
      [{ name: 'File', extensions: ['txt', 'csv'] }],
    ]);
  });

  it.each([
    ['plain UTF-8', [0x7b, 0xc3, 0xab, 0x7d], '{ë}'],
    ['a leading byte-order mark, dropped', [0xef, 0xbb, 0xbf, 0x7b, 0x7d], '{}'],
    ['a byte-order mark later on, kept', [0x7b, 0xef, 0xbb, 0xbf, 0x7d], '{\uFEFF}'],
    ['malformed bytes, replaced', [0x61, 0xff, 0x62, 0xc3], 'a\uFFFDb\uFFFD'],
    ['an empty file', [], ''],
  ])('decodes %s', async (_, bytes, text) => {
    files.set('/b.json', new Uint8Array(bytes));
    choose('/b.json');
    expect(await pickTextFile()).toBe(text);
  });

  it('answers null when cancelled and passes a failed read unchanged', async () => {
    choose(null);
    expect(await pickTextFile()).toBeNull();
    choose('/missing.json');
    await expect(pickTextFile()).rejects.toBe('No such file or directory (os error 2)');
  });
});
