// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from '../../shell/testing/fakeHost';
import { renderInTheme } from '../../shell/testing/render';
import { ImageField } from './ImageField';

// The drawing surface is not in jsdom: the result names what it was drawn from.
const drawn = vi.hoisted(() => ({ calls: [] as unknown[][] }));
vi.mock('./renderCroppedImage', () => ({
  renderCroppedImage: (...args: unknown[]) => {
    drawn.calls.push(args);
    const [, crop, width, height, options] = args as [unknown, { width: number }, number, number, { mode: string; tolerance: number }];
    return `data:image/png;base64,${options.mode}-${options.tolerance}-${crop.width}-${width}x${height}`;
  },
}));

// The picture is held by a worker, not in jsdom: its copy names the file it was made from, and
// the copies let go are counted. It draws on the page (as for a drawing) unless `drawsInWorker`,
// when every draw asked waits in `draws` for the test to answer it.
interface Draw {
  request: { crop: { x: number; width: number }; options: { mode: string; tolerance: number } };
  answer(result: string): void;
}
const working = vi.hoisted(() => ({ released: [] as string[], fail: null as string | null, drawsInWorker: false, draws: [] as Draw[] }));
vi.mock('./workingPicture', () => ({
  workingPicture: async (file: { token: string }) => {
    if (working.fail !== null) throw working.fail;
    const url = `blob:picture-${file.token}`;
    const render = (request: Draw['request']) => new Promise<string>((answer) => working.draws.push({ request, answer }));
    return { url, render: working.drawsInWorker ? render : null, release: () => working.released.push(url) };
  },
}));

const PICKED = { path: '/home/ana/logo.png', token: 'f00d', size: 3 };
let host: FakeHost;
let changes: Array<string | null>;
let consoleError: ReturnType<typeof vi.spyOn>;
beforeEach(() => {
  changes = [];
  drawn.calls = [];
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  working.released = [];
  working.fail = null;
  working.drawsInWorker = false;
  working.draws = [];
  host = installFakeHost({ 'dialog.open': () => PICKED });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
  globalThis.__host = undefined;
});

function show(value: string | null) {
  return renderInTheme(<ImageField value={value} onChange={(v) => changes.push(v)} targetWidth={512} targetHeight={256} label="Clinic Logo" hint="Wide is best." />);
}

/** Presses Upload and waits until the pick has been answered and handled. */
async function upload() {
  const asked = host.callsOf('dialog.open').length;
  fireEvent.click(screen.getByTestId('image-field-upload'));
  // The dialog's module is loaded on the first pick.
  await waitFor(() => expect(host.callsOf('dialog.open')).toHaveLength(asked + 1));
  await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
}

/** Lets the picked image load at a displayed size of 200 × 100. */
function loadSource() {
  const source = screen.getByAltText('crop source') as HTMLImageElement;
  Object.defineProperty(source, 'width', { value: 200 });
  Object.defineProperty(source, 'height', { value: 100 });
  fireEvent.load(source);
}

const editorOpen = () => screen.queryByTestId('image-editor') !== null;
const pressedMode = () => document.querySelector('[data-testid^="image-editor-mode-"][aria-pressed="true"]')?.textContent;
const tolerance = () => screen.getByTestId('image-editor-tolerance-label').textContent;
const apply = () => screen.getByTestId('image-editor-apply') as HTMLButtonElement;
const previewSource = () => (screen.queryByAltText('result preview') as HTMLImageElement | null)?.src;
/** Waits until the preview shows that result. */
const previewShows = (result: string) => waitFor(() => expect(previewSource()).toBe(result));

describe('ImageField', () => {
  it('shows the value on the checkerboard with Remove, which reports none at once', () => {
    show('data:image/png;base64,AAAA');
    expect((screen.getByAltText('Clinic Logo') as HTMLImageElement).src).toBe('data:image/png;base64,AAAA');
    fireEvent.click(screen.getByTestId('image-field-remove'));
    expect(changes).toEqual([null]);
    expect(host.calls).toEqual([]);
  });

  it('shows the icon and no Remove without a value', () => {
    show(null);
    expect(screen.getByTestId('image-field-preview').querySelector('img')).toBeNull();
    expect(screen.queryByTestId('image-field-remove')).toBeNull();
  });

  it('opens the editor on the picked file, and Apply reports what the preview shows', async () => {
    show(null);
    await upload();
    expect((screen.getByAltText('crop source') as HTMLImageElement).src).toBe('blob:picture-f00d');
    expect(apply().disabled).toBe(true);
    loadSource();
    // The 5 % inset crop, in displayed pixels, drawn for the target box.
    await previewShows('data:image/png;base64,transparent-48-180-512x256');
    expect(drawn.calls[0][1]).toEqual({ unit: 'px', x: 10, y: 5, width: 180, height: 90 });
    fireEvent.click(screen.getByTestId('image-editor-mode-keep'));
    expect(screen.queryByTestId('image-editor-tolerance-label')).toBeNull();
    await previewShows('data:image/png;base64,keep-48-180-512x256');
    const draws = drawn.calls.length;
    fireEvent.click(apply());
    // The preview's result is the one applied: it is not drawn again.
    expect(drawn.calls).toHaveLength(draws);
    expect(changes).toEqual(['data:image/png;base64,keep-48-180-512x256']);
    expect(editorOpen()).toBe(false);
    expect(working.released).toEqual(['blob:picture-f00d']);
  });

  it.each([
    ['Cancel', () => fireEvent.click(screen.getByTestId('image-editor-cancel'))],
    ['Escape', () => fireEvent.keyDown(screen.getByTestId('image-editor'), { key: 'Escape' })],
  ])('closes on %s without reporting anything', async (_, close) => {
    show('data:image/png;base64,AAAA');
    await upload();
    loadSource();
    close();
    await act(async () => undefined);
    expect(editorOpen()).toBe(false);
    expect(changes).toEqual([]);
    expect(working.released).toEqual(['blob:picture-f00d']);
  });

  it('stays closed, the value unchanged, when nothing is picked or the file cannot be read', async () => {
    show('data:image/png;base64,AAAA');
    host.handle('dialog.open', () => null);
    await upload();
    expect(editorOpen()).toBe(false);
    host.handle('dialog.open', () => PICKED);
    working.fail = 'the file changed since it was chosen';
    await upload();
    expect(editorOpen()).toBe(false);
    expect(changes).toEqual([]);
    expect(consoleError).toHaveBeenCalledWith(expect.any(String), 'the file changed since it was chosen');
    expect((screen.getByAltText('Clinic Logo') as HTMLImageElement).src).toBe('data:image/png;base64,AAAA');
  });

  it('opens a second pick on "transparent" and 48 after an edit with "white" and 100', async () => {
    show(null);
    await upload();
    loadSource();
    fireEvent.click(screen.getByTestId('image-editor-mode-white'));
    const thumb = screen.getByRole('slider');
    for (let step = 0; step < 13; step++) fireEvent.keyDown(thumb, { key: 'ArrowRight' });
    expect([pressedMode(), tolerance()]).toEqual(['White', 'Edge tolerance: 100']);
    await previewShows('data:image/png;base64,white-100-180-512x256');
    fireEvent.click(apply());

    await upload();
    expect([pressedMode(), tolerance()]).toEqual(['Transparent', 'Edge tolerance: 48']);
    expect(screen.getByTestId('image-editor-preview').querySelector('img')).toBeNull();
  });

  it("shows the worker's draw of the latest choices, however late an earlier one comes, and applies it", async () => {
    working.drawsInWorker = true;
    show(null);
    await upload();
    loadSource();
    await waitFor(() => expect(working.draws).toHaveLength(1));
    // The crop goes to the worker in percent of the picture, with the background's choices.
    expect(working.draws[0].request).toMatchObject({ crop: { unit: '%', x: 5, y: 5, width: 90, height: 90 }, targetWidth: 512, targetHeight: 256 });
    expect(working.draws[0].request.options).toEqual({ mode: 'transparent', tolerance: 48 });
    expect(drawn.calls).toEqual([]);
    fireEvent.click(screen.getByTestId('image-editor-mode-white'));
    await waitFor(() => expect(working.draws).toHaveLength(2));
    await act(async () => working.draws[1].answer('data:image/png;base64,white'));
    await act(async () => working.draws[0].answer('data:image/png;base64,transparent'));
    await previewShows('data:image/png;base64,white');
    fireEvent.click(screen.getByTestId('image-editor-mode-keep'));
    await waitFor(() => expect(working.draws).toHaveLength(3));
    // Applied before the draw of "keep" has come: Apply waits for it, the button held meanwhile.
    fireEvent.click(apply());
    expect(apply().disabled).toBe(true);
    expect(changes).toEqual([]);
    await act(async () => working.draws[2].answer('data:image/png;base64,keep'));
    expect(changes).toEqual(['data:image/png;base64,keep']);
    expect(editorOpen()).toBe(false);
    expect(working.released).toEqual(['blob:picture-f00d']);
  });
});
