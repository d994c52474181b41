// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n';
import { DesktopShortcutPrompt } from './DesktopShortcutPrompt';
import { installFakeHost, type FakeHost } from './testing/fake-host';
import { renderInTheme } from './testing/render';

let host: FakeHost;
let answer: { done: () => void; fail: (error: string) => void } | null;

beforeEach(async () => {
  answer = null;
  host = installFakeHost({
    create_desktop_shortcut: () =>
      new Promise((resolve, reject) => {
        answer = { done: () => resolve(null), fail: reject };
      }),
  });
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  await i18n.changeLanguage('sq');
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const flush = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const escape = () => fireEvent.keyDown(screen.getByRole('dialog'), { key: 'Escape' });

describe('the desktop-shortcut prompt', () => {
  it('shows its texts with the product name and skips without creating', () => {
    const onDismiss = vi.fn();
    renderInTheme(<DesktopShortcutPrompt onDismiss={onDismiss} />);
    expect(screen.getByRole('dialog').textContent).toContain('Shto një shkurtore në Desktop për qasje të shpejtë në Sanvelora.');
    expect(screen.getAllByRole('button').map((b) => b.textContent)).toEqual(['Jo Tani', 'Krijo Shkurtoren']);
    fireEvent.click(screen.getByTestId('shortcut-skip'));
    expect(onDismiss).toHaveBeenCalledTimes(1);
    expect(host.callsOf('create_desktop_shortcut')).toEqual([]);
  });

  it.each([
    ['succeeds', false],
    ['fails', true],
  ])('is dismissed once when the creation %s, ignoring Escape while busy', async (_case, fails) => {
    const onDismiss = vi.fn();
    renderInTheme(<DesktopShortcutPrompt onDismiss={onDismiss} />);
    fireEvent.click(screen.getByTestId('shortcut-create'));
    await flush();
    expect((screen.getByTestId('shortcut-skip') as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByTestId('shortcut-create') as HTMLButtonElement).disabled).toBe(true);
    escape();
    expect(onDismiss).not.toHaveBeenCalled();
    await act(async () => (fails ? answer!.fail('Could not locate the Desktop folder') : answer!.done()));
    await flush();
    expect(onDismiss).toHaveBeenCalledTimes(1);
    expect(console.warn).toHaveBeenCalledTimes(fails ? 1 : 0);
    if (fails) expect(console.warn).toHaveBeenCalledWith('[shortcut] create failed:', 'Could not locate the Desktop folder');
  });
});
