// @vitest-environment jsdom
// Every control of the settings window that writes its setting the moment it changes, in the
// screen as the window shows it: after each write the control shows what the database holds.
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n';
import { setModuleEnabled } from '../shell/api/modules';
import { renderInTheme } from '../shell/testing/render';
import { SettingsScreen } from './SettingsScreen';

const DRIVE = 'https://www.googleapis.com/auth/drive.file';
const CALENDAR = 'https://www.googleapis.com/auth/calendar.events';

// The settings table. While `held`, each write waits until the test ends it, in the order given,
// as the window's connection carries them out.
const db = vi.hoisted(() => ({
  settings: new Map<string, string>(),
  held: false,
  pending: [] as Array<(stored: boolean) => void>,
}));
vi.mock('../data', () => {
  const getSetting = async (key: string) => db.settings.get(key) ?? null;
  const setSetting = async (key: string, value: string) => {
    if (db.held) {
      const stored = await new Promise<boolean>((end) => db.pending.push(end));
      if (!stored) throw 'attempt to write a readonly database';
    }
    db.settings.set(key, value);
  };
  return { getSetting, setSetting, deleteSetting: async (key: string) => void db.settings.delete(key) };
});
vi.mock('../online/googleModule', async (original) => {
  const { googleModule } = await original<typeof import('../online/googleModule')>();
  return { googleModule: { ...googleModule, googleAccountStatus: async () => ({ email: 'dr@example.com', scopes: [CALENDAR, DRIVE] }) } };
});

let alerts: string[];
beforeEach(async () => {
  await i18n.changeLanguage('en');
  // The module registry keeps what this window wrote last.
  Object.assign(db, { settings: new Map(), held: false, pending: [] });
  await setModuleEnabled('pediatrics', false);
  db.settings = new Map([['language', 'en']]);
  alerts = [];
  vi.spyOn(window, 'alert').mockImplementation((message?: unknown) => void alerts.push(String(message)));
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const byId = (id: string) => screen.getByTestId(id);
const checked = (id: string) => () => String((byId(id) as HTMLInputElement).checked);
const filled = (prefix: string, choices: string[]) => () => choices.find((choice) => byId(`${prefix}${choice}`).dataset.variant === 'filled') ?? 'none';
const click = (id: string) => () => fireEvent.click(byId(id));

interface Control {
  section: string;
  stored?: Record<string, string>;
  key: string;
  /** The control as it stands, and the setting's text for it where the two differ. */
  shown: () => string;
  storedAs?: (shown: string) => string;
  /** The three changes made one after another. */
  changes: Array<() => void>;
  /** The values shown before and after each change. */
  values: [string, string, string, string];
  /** A run of failed writes is told once. */
  toldOnce?: boolean;
}

const arrowRight = () => fireEvent.keyDown(screen.getByRole('slider'), { key: 'ArrowRight' });
const flip = (id: string) => [click(id), click(id), click(id)];
const SWITCHED: Control['values'] = ['false', 'true', 'false', 'true'];

const CONTROLS: Array<[string, Control]> = [
  [
    'the page layout',
    {
      section: 'pdf',
      key: 'pdf_layout',
      shown: filled('pdf-layout-', ['top', 'centered']),
      changes: [click('pdf-layout-centered'), click('pdf-layout-top'), click('pdf-layout-centered')],
      values: ['top', 'centered', 'top', 'centered'],
    },
  ],
  ['the barcode switch', { section: 'pdf', key: 'pdf_show_barcode', shown: checked('pdf-barcode'), changes: flip('pdf-barcode'), values: SWITCHED }],
  [
    'the logo width',
    {
      section: 'branding',
      stored: { clinic_logo: 'data:image/png;base64,AAAA' },
      key: 'clinic_logo_size',
      shown: () => /— (\d+) pt/.exec(byId('branding-logo-size').textContent!)![1],
      changes: [arrowRight, arrowRight, arrowRight],
      values: ['96', '100', '104', '108'],
      toldOnce: true,
    },
  ],
  [
    // The buttons and the window's own language.
    'the language',
    {
      section: 'app',
      key: 'language',
      shown: () => `${filled('settings-language-', ['sq', 'en'])()} ${i18n.language}`,
      storedAs: (shown) => shown.split(' ')[0],
      changes: [click('settings-language-sq'), click('settings-language-en'), click('settings-language-sq')],
      values: ['en en', 'sq sq', 'en en', 'sq sq'],
    },
  ],
  ['a module switch', { section: 'modules', key: 'module_pediatrics', shown: checked('module-switch-pediatrics'), changes: flip('module-switch-pediatrics'), values: SWITCHED }],
  ['the calendar switch', { section: 'google', key: 'google_calendar_sync_enabled', shown: checked('google-calendar-switch'), changes: flip('google-calendar-switch'), values: SWITCHED }],
  ['the Drive switch', { section: 'google', key: 'google_drive_backup_enabled', shown: checked('google-drive-switch'), changes: flip('google-drive-switch'), values: SWITCHED }],
  [
    'the backup frequency',
    {
      section: 'google',
      stored: { google_drive_backup_enabled: 'true' },
      key: 'google_drive_backup_frequency_days',
      shown: filled('google-frequency-', ['daily', 'weekly']),
      storedAs: (shown) => (shown === 'weekly' ? '7' : '1'),
      changes: [click('google-frequency-weekly'), click('google-frequency-daily'), click('google-frequency-weekly')],
      values: ['daily', 'weekly', 'daily', 'weekly'],
    },
  ],
];

/** Opens the control's section once its stored values are in. */
async function open(control: Control) {
  for (const [key, value] of Object.entries(control.stored ?? {})) db.settings.set(key, value);
  renderInTheme(<SettingsScreen section={control.section} onSectionChange={() => undefined} />);
  await waitFor(() => expect(screen.queryByTestId('settings-section-loading')).toBeNull());
}

/** Makes the changes one after another, each shown before the next, and ends their writes. */
async function change(control: Control, outcomes: boolean[]) {
  db.held = true;
  for (let index = 0; index < outcomes.length; index += 1) {
    act(() => control.changes[index]());
    await waitFor(() => expect(db.pending.length).toBe(index + 1));
    expect(control.shown()).toBe(control.values[index + 1]);
  }
  for (const [index, stored] of outcomes.entries()) await act(async () => db.pending[index](stored));
}

describe.each(CONTROLS)('%s', (_, control) => {
  const storedForm = (shown: string) => (control.storedAs ? control.storedAs(shown) : shown);

  it('shows the stored value again after a failed write, and tells it once', async () => {
    await open(control);
    const before = db.settings.get(control.key) ?? null;
    await change(control, [false]);
    await waitFor(() => expect(control.shown()).toBe(control.values[0]));
    expect(db.settings.get(control.key) ?? null).toBe(before);
    expect(alerts).toHaveLength(1);
  });

  it('keeps a later change when an earlier one fails', async () => {
    await open(control);
    await change(control, [false, true, true]);
    expect(control.shown()).toBe(control.values[3]);
    expect(db.settings.get(control.key)).toBe(storedForm(control.values[3]));
    expect(alerts).toHaveLength(1);
  });

  it('goes back to the value last stored when the later changes fail', async () => {
    await open(control);
    await change(control, [true, false, false]);
    await waitFor(() => expect(control.shown()).toBe(control.values[1]));
    expect(db.settings.get(control.key)).toBe(storedForm(control.values[1]));
    expect(alerts).toHaveLength(control.toldOnce ? 1 : 2);
  });
});
