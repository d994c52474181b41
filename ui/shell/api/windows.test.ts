import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../../i18n';
import { installFakeHost, type FakeHost } from '../testing/fakeHost';
import { openGrowthChartWindow, openSettingsWindow } from './windows';

let host: FakeHost;
let open: string[];

beforeEach(async () => {
  open = ['main'];
  host = installFakeHost({
    'core.window.get_all_windows': () => [...open],
    'core.window.unminimize': () => null,
    'core.window.show': () => null,
    'core.window.set_focus': () => null,
    'core.webview.create_webview_window': (args) => {
      const label = args.label as string;
      if (open.includes(label)) throw `a window with the label \`${label}\` already exists`;
      open.push(label);
      return null;
    },
  });
  await i18n.changeLanguage('sq');
});
afterEach(() => {
  vi.restoreAllMocks();
});

const windowCalls = () => host.calls.map((c) => `${c.name} ${String(c.args.label ?? '')}`.trim());
const flush = () => new Promise((resolve) => setTimeout(resolve, 0));

describe('openSettingsWindow', () => {
  it('creates the window once, titled in the opening window language, and brings it forward after', async () => {
    await i18n.changeLanguage('en');
    await openSettingsWindow();
    await openSettingsWindow();
    expect(host.callsOf('core.webview.create_webview_window')).toEqual([
      {
        label: 'settings',
        options: { url: 'index.html?view=settings', title: 'Settings', width: 960, height: 700, minWidth: 720, minHeight: 480 },
      },
    ]);
    expect(windowCalls()).toEqual([
      'core.window.get_all_windows',
      'core.webview.create_webview_window settings',
      'core.window.get_all_windows',
      'core.window.unminimize settings',
      'core.window.show settings',
      'core.window.set_focus settings',
    ]);
  });

  it('fails with the host error when an open window cannot be brought forward', async () => {
    open.push('settings');
    host.handle('core.window.show', () => {
      throw 'window not found: settings';
    });
    await expect(openSettingsWindow()).rejects.toBe('window not found: settings');
    expect(host.callsOf('core.webview.create_webview_window')).toEqual([]);
  });

  it('logs a refused creation instead of leaving it unhandled', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    // Two quick calls both find no window; the host creates the first and refuses the second.
    await Promise.all([openSettingsWindow(), openSettingsWindow()]);
    await flush();
    expect(open.filter((label) => label === 'settings')).toHaveLength(1);
    expect(error).toHaveBeenCalledTimes(1);
    expect(error.mock.calls[0]).toContain('a window with the label `settings` already exists');
  });
});

describe('openGrowthChartWindow', () => {
  it('gives each patient one window with the given title and the chart sizes', async () => {
    await openGrowthChartWindow(7, 'Arta Hoxha');
    await openGrowthChartWindow(7, 'Arta Hoxha');
    await openGrowthChartWindow(12, 'Besa Krasniqi');
    expect(host.callsOf('core.webview.create_webview_window')).toEqual([
      {
        label: 'growth-chart-7',
        options: {
          url: 'index.html?view=growth-chart&patientId=7',
          title: 'Arta Hoxha',
          width: 720,
          height: 780,
          minWidth: 480,
          minHeight: 500,
        },
      },
      expect.objectContaining({ label: 'growth-chart-12' }),
    ]);
    expect(host.callsOf('core.window.set_focus')).toEqual([{ label: 'growth-chart-7' }]);
  });

  it.each([0, -3, 2.5, Number.NaN])('refuses %s as a patient id before asking the host', async (id) => {
    await expect(openGrowthChartWindow(id, 'x')).rejects.toThrow('not a patient id');
    expect(host.calls).toEqual([]);
  });
});
