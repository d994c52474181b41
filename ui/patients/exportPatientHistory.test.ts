// The history export rendered for real, into a page that records the download, with a host that
// tells how the download ended.
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Patient } from '../data';
import { DOWNLOAD_RELEASE_DELAY_MS } from '../data';
import { DOWNLOAD_ENDED_EVENT } from '../shell/api/downloadOutcome';
import { installFakeHost } from '../shell/testing/fakeHost';
import { exportPatientHistory, historyFileName } from './exportPatientHistory';

afterEach(() => {
  globalThis.__host = undefined;
});

vi.mock('../data', async (original) => ({
  ...(await original<typeof import('../data')>()),
  getAllSettings: async () => ({ clinic_name: 'Drita', clinic_logo_size: '', pdf_layout: 'centered' }),
}));

/** A page whose link clicks record the name and the content downloaded, and the delay before the
 *  content is released; `ended` says how the host tells each download ended. */
function recordingPage(ended: (name: string) => Record<string, unknown> = (name) => ({ saved: true, file: name, folder: '/home/ana/Downloads' })) {
  const host = installFakeHost();
  const downloads: Array<{ name: string; blob: Blob }> = [];
  const blobs = new Map<string, Blob>();
  let releaseDelay: number | null = null;
  const view = {
    Blob,
    URL: {
      createObjectURL: (blob: Blob) => {
        const url = `blob:${blobs.size}`;
        blobs.set(url, blob);
        return url;
      },
      revokeObjectURL: () => undefined,
    },
    setTimeout: (_: () => void, delay: number) => {
      releaseDelay = delay;
    },
  };
  const page = {
    defaultView: view,
    body: { appendChild: () => undefined },
    createElement: () => {
      const link = {
        href: '',
        download: '',
        style: {},
        click: () => {
          downloads.push({ name: link.download, blob: blobs.get(link.href)! });
          const name = link.download;
          setTimeout(() => host.emitEvent(DOWNLOAD_ENDED_EVENT, { suggestedName: name, ...ended(name) }), 0);
        },
        remove: () => undefined,
      };
      return link;
    },
  };
  return { page: page as unknown as Document, downloads, releaseDelay: () => releaseDelay };
}

const JOHN = { id: 1, firstName: 'John Paul', lastName: 'Smith' } as Patient;

describe('the history file', () => {
  it.each([
    [{ firstName: 'John', lastName: 'Smith' }, 'history-John-Smith.pdf'],
    [{ firstName: 'Anna Maria', lastName: 'Dushi' }, 'history-Anna Maria-Dushi.pdf'],
    [{ firstName: '../A/b', lastName: 'C\\d' }, 'history-..-A-b-C-d.pdf'],
    // Stored before the names were cleaned: a NUL would end the name the host is given, a
    // direction override would turn what follows it around, and a line break would split it.
    [{ firstName: 'Arben\u0000', lastName: 'Hoxha\u0000x' }, 'history-Arben-Hoxhax.pdf'],
    [{ firstName: 'Arben', lastName: '\u202Efdp.exe' }, 'history-Arben-fdp.exe.pdf'],
    [{ firstName: 'Arben\n', lastName: '\u2066Hoxha\u2069\u0085' }, 'history-Arben -Hoxha .pdf'],
  ])('of %j is named %s', (patient, name) => {
    expect(historyFileName(patient)).toBe(name);
  });

  it('is a PDF rendered in memory and downloaded under its name, released only after the delay', async () => {
    const { page, downloads, releaseDelay } = recordingPage();
    await exportPatientHistory(JOHN, [], [], page);
    expect(downloads.map((d) => d.name)).toEqual(['history-John Paul-Smith.pdf']);
    const bytes = new Uint8Array(await downloads[0].blob.arrayBuffer());
    expect(new TextDecoder().decode(bytes.slice(0, 5))).toBe('%PDF-');
    expect(releaseDelay()).toBe(DOWNLOAD_RELEASE_DELAY_MS);
  }, 60_000);

  it('fails with the host\'s reason when the download was not saved', async () => {
    const { page } = recordingPage(() => ({ saved: false, file: null, folder: '/mnt/full', reason: 'no-space', error: 'not enough free space' }));
    await expect(exportPatientHistory(JOHN, [], [], page)).rejects.toThrow('not enough free space');
  }, 60_000);
});
