// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n';
import { installFakeHost, type FakeHost } from './testing/fakeHost';
import { renderInTheme } from './testing/render';
import { UpdateDialog } from './UpdateDialog';
import type { UpdateInfo } from './updater';

let host: FakeHost;
let download: { emit: (event: unknown) => void; finish: () => void; fail: (error: string) => void } | null;

beforeEach(async () => {
  download = null;
  host = installFakeHost({
    'analytics.track_event': () => null,
    'process.restart': () => null,
    'updater.download_and_install': (args) =>
      new Promise((resolve, reject) => {
        const channel = `__channel:${String(args.onEvent)}`;
        download = {
          emit: (event) => host.emitEvent(channel, event),
          finish: () => resolve(null),
          fail: (error) => reject(error),
        };
      }),
  });
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function offer(version: string): UpdateInfo {
  return { currentVersion: '1.13.0', version, date: null, body: null, rawJson: {}, rid: 5 };
}

const flush = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const events = () => host.callsOf('analytics.track_event').map((c) => [c.name, c.props]);
const dialog = () => screen.getByTestId('update-dialog');
const escape = () => fireEvent.keyDown(dialog(), { key: 'Escape' });
const text = () => dialog().textContent ?? '';

describe('an optional update', () => {
  it('can be put off with Later and with Escape', () => {
    const onDismiss = vi.fn();
    renderInTheme(<UpdateDialog update={offer('1.14.0')} onDismiss={onDismiss} />);
    expect(text()).toContain('A new version (1.14.0) is available.');
    expect(text()).not.toContain('This is a required update.');
    fireEvent.click(screen.getByTestId('update-later'));
    escape();
    expect(onDismiss).toHaveBeenCalledTimes(2);
  });

  it('shows the download progress, cannot be put off while downloading, and restarts when installed', async () => {
    const onDismiss = vi.fn();
    renderInTheme(<UpdateDialog update={offer('1.14.0')} onDismiss={onDismiss} />);
    fireEvent.click(screen.getByTestId('update-install'));
    await flush();
    expect(screen.getByTestId('update-progress').textContent).toBe('Downloading update…');
    expect(screen.queryByTestId('update-later')).toBeNull();
    escape();
    expect(onDismiss).not.toHaveBeenCalled();

    act(() => download!.emit({ event: 'Started', data: { contentLength: 1000 } }));
    act(() => download!.emit({ event: 'Progress', data: { chunkLength: 5 } }));
    expect(screen.getByTestId('update-progress').textContent).toBe('Downloading update… 1%');
    act(() => download!.emit({ event: 'Progress', data: { chunkLength: 2000 } }));
    expect(screen.getByTestId('update-progress').textContent).toBe('Downloading update… 100%');
    act(() => download!.emit({ event: 'Finished' }));
    await act(async () => download!.finish());
    await flush();
    expect(host.callsOf('process.restart')).toHaveLength(1);
    expect(events()).toEqual([
      ['update_started', { version: '1.14.0', major: 0 }],
      ['update_completed', { version: '1.14.0' }],
    ]);
  });

  it('shows no percentage for a download announced as 0 bytes', async () => {
    renderInTheme(<UpdateDialog update={offer('1.14.0')} onDismiss={() => undefined} />);
    fireEvent.click(screen.getByTestId('update-install'));
    await flush();
    act(() => download!.emit({ event: 'Started', data: { contentLength: 0 } }));
    act(() => download!.emit({ event: 'Progress', data: { chunkLength: 50 } }));
    expect(screen.getByTestId('update-progress').textContent).toBe('Downloading update…');
  });

  it('offers Retry and Later after a failure, and a retry is reported again', async () => {
    renderInTheme(<UpdateDialog update={offer('1.14.0')} onDismiss={() => undefined} />);
    fireEvent.click(screen.getByTestId('update-install'));
    await flush();
    await act(async () => download!.fail('the package signature does not verify'));
    await flush();
    expect(text()).toContain('The update could not be installed. Please try again.');
    expect(screen.getByTestId('update-install').textContent).toBe('Retry');
    expect(screen.getByTestId('update-later')).toBeTruthy();
    expect(console.error).toHaveBeenCalledWith('[updater] install failed:', 'the package signature does not verify');
    fireEvent.click(screen.getByTestId('update-install'));
    await flush();
    expect(events()).toEqual([
      ['update_started', { version: '1.14.0', major: 0 }],
      ['update_failed', { version: '1.14.0' }],
      ['update_started', { version: '1.14.0', major: 0 }],
    ]);
  });
});

describe('a mandatory update', () => {
  it('cannot be put off before installing', () => {
    const onDismiss = vi.fn();
    renderInTheme(<UpdateDialog update={offer('2.0.0')} onDismiss={onDismiss} />);
    expect(text()).toContain('This is a required update.');
    expect(screen.queryByTestId('update-later')).toBeNull();
    escape();
    expect(onDismiss).not.toHaveBeenCalled();
  });

  it('offers Later after a failed installation, so the practice is not locked out', async () => {
    const onDismiss = vi.fn();
    renderInTheme(<UpdateDialog update={offer('2.0.0')} onDismiss={onDismiss} />);
    fireEvent.click(screen.getByTestId('update-install'));
    await flush();
    await act(async () => download!.fail('connection reset'));
    await flush();
    escape();
    expect(onDismiss).not.toHaveBeenCalled();
    fireEvent.click(screen.getByTestId('update-later'));
    expect(onDismiss).toHaveBeenCalledTimes(1);
    expect(events()[0]).toEqual(['update_started', { version: '2.0.0', major: 1 }]);
  });
});
