// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n';
import { DesktopShortcutPrompt } from './DesktopShortcutPrompt';
import { installFakeHost, type FakeHost } from './testing/fakeHost';
import { renderInTheme } from './testing/render';

let host: FakeHost;
let answer: { done: () => void; fail: (error: string) => void } | null;
let alerts: string[];

beforeEach(async () => {
  answer = null;
  host = installFakeHost({
    create_desktop_shortcut: () =>
      new Promise((resolve, reject) => {
        answer = { done: () => resolve(null), fail: reject };
      }),
  });
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  alerts = [];
  vi.spyOn(window, 'alert').mockImplementation((text) => void alerts.push(String(text)));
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
  ])('ignores Escape while busy, and is dismissed once when the creation %s', async (_case, fails) => {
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
    if (fails) {
      // Told, and left open to try again or to skip.
      expect(alerts).toEqual(['Shkurtorja nuk u krijua në Desktop. Ju lutemi provoni përsëri.']);
      expect(console.error).toHaveBeenCalledWith('[shortcut] a write failed:', 'Could not locate the Desktop folder');
      expect(onDismiss).not.toHaveBeenCalled();
      expect((screen.getByTestId('shortcut-create') as HTMLButtonElement).disabled).toBe(false);
      fireEvent.click(screen.getByTestId('shortcut-skip'));
    } else {
      expect(alerts).toEqual([]);
    }
    expect(onDismiss).toHaveBeenCalledTimes(1);
  });
});
