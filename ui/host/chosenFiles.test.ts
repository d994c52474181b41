import { afterEach, describe, expect, it, vi } from 'vitest';
import { READ_PIECE_BYTES, chosenFileReader, readBlob, readChosenFile } from './chosenFiles';

// A file of two and a half pieces, whose every byte differs from its neighbours'.
const FILE = new Uint8Array(2.5 * READ_PIECE_BYTES);
for (let i = 0; i < FILE.length; i++) FILE[i] = (i * 7 + (i >> 8)) & 0xff;

/** The host's answers to the page's reads of the chosen file "t0k": each range asked, or as `answer` says. */
function serve(answer: (range: [number, number]) => Response | null = () => null) {
  const asked: Array<[number, number]> = [];
  vi.stubGlobal(
    'fetch',
    vi.fn(async (url: string, init?: RequestInit) => {
      expect(url).toBe('/chosen-file/t0k');
      const [, from, to] = /^bytes=(\d+)-(\d+)$/.exec(new Headers(init?.headers).get('Range') ?? '')!.map(Number);
      asked.push([from, to + 1]);
      return answer([from, to + 1]) ?? new Response(FILE.slice(from, to + 1), { status: 206 });
    }),
  );
  return asked;
}

/** Whether the Blob holds the file's bytes (compared at once: the toolkit's deep equality takes
 *  seconds on megabytes). */
const holdsFile = async (blob: Blob) => Buffer.from(await blob.arrayBuffer()).equals(Buffer.from(FILE));

afterEach(() => {
  vi.unstubAllGlobals();
});

describe('a chosen file read through the host', () => {
  it('comes whole as a Blob of its type, asked for a piece at a time', async () => {
    const asked = serve();
    const blob = await readBlob(chosenFileReader({ token: 't0k', size: FILE.length }), 'image/png');
    expect(blob.type).toBe('image/png');
    expect(await holdsFile(blob)).toBe(true);
    expect(asked).toEqual([
      [0, READ_PIECE_BYTES],
      [READ_PIECE_BYTES, 2 * READ_PIECE_BYTES],
      [2 * READ_PIECE_BYTES, FILE.length],
    ]);
  });

  it.each([
    ['the host answering the whole file instead of the range: the range is cut from it', () => new Response(FILE, { status: 200 }), null],
    ['a refusal: its one line', () => new Response('the file changed since it was chosen\n', { status: 409 }), 'the file changed since it was chosen'],
    ['a refusal without a text: its status', () => new Response('', { status: 404 }), 'the chosen file could not be read (404)'],
    ['a file shorter than chosen', ([from]: [number, number]) => (from >= READ_PIECE_BYTES ? new Response(new Uint8Array(0), { status: 206 }) : null), 'the file ended before its last byte was read'],
  ])('%s', async (_, answer, error) => {
    serve(answer);
    const reading = readBlob(chosenFileReader({ token: 't0k', size: FILE.length }));
    if (error === null) expect(await holdsFile(await reading)).toBe(true);
    else await expect(reading).rejects.toThrow(error);
  });
});

it.each([
  ['the dialog\'s answer', { path: '/home/ana/a.png', token: 'x', size: 3 }, { path: '/home/ana/a.png', token: 'x', size: 3 }],
  ['a path alone', '/home/ana/a.png', null],
  ['no size', { path: '/home/ana/a.png', token: 'x' }, null],
  ['nothing', null, null],
])('reads %s', (_, answer, expected) => {
  expect(readChosenFile(answer)).toEqual(expected);
});
