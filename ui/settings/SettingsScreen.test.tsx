// @vitest-environment jsdom
import { act, cleanup, fireEvent, renderHook, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n';
import { setModuleEnabled } from '../shell/api/modules';
import { installFakeHost } from '../shell/testing/fakeHost';
import { renderInTheme } from '../shell/testing/render';
import { SettingsScreen } from './SettingsScreen';
import { useSettingsScreenState } from './useSettingsScreenState';

const store = vi.hoisted(() => ({
  settings: new Map<string, string>(),
  reads: [] as string[],
  // Each write asked, stored or not: a setting's row, or the rows of a save of several together.
  writes: [] as Array<string | string[]>,
  failingWrite: '',
  failingRead: '',
  // Every read waits for this (the window's first reads wait for the database to be set up).
  held: Promise.resolve() as Promise<void>,
}));
vi.mock('../data', () => ({
  getSetting: async (key: string) => {
    store.reads.push(key);
    await store.held;
    if (key === store.failingRead) throw new Error('database is locked');
    return store.settings.get(key) ?? null;
  },
  setSetting: async (key: string, value: string) => {
    store.writes.push(`${key}=${value}`);
    if (key === store.failingWrite) throw new Error('disk full');
    store.settings.set(key, value);
  },
  // All or nothing: a failing key stores none of the save's rows.
  setSettings: async (entries: Array<[string, string | null]>) => {
    store.writes.push(entries.map(([key, value]) => `${key}=${value}`));
    if (entries.some(([key]) => key === store.failingWrite)) throw new Error('disk full');
    for (const [key, value] of entries) {
      if (value === null) store.settings.delete(key);
      else store.settings.set(key, value);
    }
  },
}));

let alerts: string[];

beforeEach(async () => {
  await i18n.changeLanguage('sq');
  store.failingWrite = '';
  // The module registry keeps what this window wrote last.
  await setModuleEnabled('pediatrics', false);
  store.settings = new Map([['language', 'en']]);
  store.reads = [];
  store.writes = [];
  store.failingWrite = '';
  store.failingRead = '';
  store.held = Promise.resolve();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  alerts = [];
  vi.spyOn(window, 'alert').mockImplementation((message?: unknown) => void alerts.push(String(message)));
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

/** Until the load has read its last setting (the module flags come from the registry's memory)
 *  and handed the values on. */
async function loaded() {
  await waitFor(() => expect(store.reads).toContain('pdf_show_barcode'));
  await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
}

// Keeps the section shown, as the settings window does.
function Window({ first }: { first: string }) {
  const [section, setSection] = useState(first);
  return <SettingsScreen section={section} onSectionChange={setSection} />;
}

async function open(section: string) {
  renderInTheme(<Window first={section} />);
  await loaded();
}

const heading = () => screen.getByTestId('settings-section-title').textContent;
const currentNav = () => [...document.querySelectorAll('[aria-current="page"]')].map((element) => element.getAttribute('data-testid'));
const field = (name: string) => screen.getByTestId(`clinic-field-${name}`) as HTMLInputElement;
const type = (name: string, value: string) => fireEvent.change(field(name), { target: { value } });

describe('SettingsScreen', () => {
  it.each([
    ['clinic', 'Clinic Details', 'settings-nav-clinic'],
    ['patients', 'Clinic Details', 'settings-nav-clinic'],
    ['', 'Clinic Details', 'settings-nav-clinic'],
    ['app', 'Language Settings', 'settings-nav-app'],
    ['google', 'Google', 'settings-nav-google'],
  ])('asked for %j shows and highlights %j', async (section, title, nav) => {
    await open(section);
    expect(heading()).toBe(title);
    expect(currentNav()).toEqual([nav]);
  });

  it('keeps typed clinic details across a switch of section, unsaved', async () => {
    await open('clinic');
    type('clinicName', 'Klinika Ana');
    fireEvent.click(screen.getByTestId('settings-nav-app'));
    expect(heading()).toBe('Language Settings');
    fireEvent.click(screen.getByTestId('settings-nav-clinic'));
    expect(field('clinicName').value).toBe('Klinika Ana');
    expect(store.writes).toEqual([]);
  });

  const NINE = ['clinic_name= Klinika ', 'doctor_name=', 'doctor_title=Dr.', 'address=Rr. 1', 'city=Tirana', 'phone=069', 'email=ana', 'clinic_open_time=', 'clinic_close_time=19:30'];
  it.each([
    ['writes the nine values as typed in one save, then shows Saved', '', true],
    ['stores none of the nine when one fails, and says so', 'city', false],
  ])('Save %s', async (_, failingWrite, saved) => {
    store.failingWrite = failingWrite;
    store.settings.set('doctor_name', 'Ana');
    await open('clinic');
    const typed = { clinicName: ' Klinika ', doctorName: '', doctorTitle: 'Dr.', address: 'Rr. 1', city: 'Tirana', phone: '069', email: 'ana', openTime: '', closeTime: '19:30' };
    for (const [name, value] of Object.entries(typed)) type(name, value);
    fireEvent.click(screen.getByTestId('clinic-save'));
    await waitFor(() => expect(store.writes).toEqual([NINE]));
    if (saved) await waitFor(() => expect(screen.getByTestId('clinic-saved').textContent).toBe('Saved ✓'));
    else {
      await act(() => new Promise((resolve) => setTimeout(resolve, 700)));
      expect(screen.queryByTestId('clinic-saved')).toBeNull();
      expect((screen.getByTestId('clinic-save') as HTMLButtonElement).disabled).toBe(false);
      expect(field('city').value).toBe('Tirana');
    }
    expect([store.settings.get('clinic_name'), store.settings.get('doctor_name')]).toEqual(saved ? [' Klinika ', ''] : [undefined, 'Ana']);
    expect(alerts).toEqual(saved ? [] : ['Failed to save changes. Please try again.']);
  });

  it.each([
    ['a failed switch writes nothing and marks the language before again', true, [] as string[], 'Language Settings', 'en'],
    ['the current language clicked again is written again', false, ['language=sq', 'language=sq'], 'Cilësimet e Gjuhës', 'sq'],
  ])('%s', async (_, fails, writes, title, current) => {
    await open('app');
    if (fails) vi.spyOn(i18n, 'changeLanguage').mockRejectedValueOnce(new Error('no such language'));
    fireEvent.click(screen.getByTestId('settings-language-sq'));
    if (!fails) {
      await waitFor(() => expect(store.writes).toEqual(['language=sq']));
      fireEvent.click(screen.getByTestId('settings-language-sq'));
    }
    await waitFor(() => expect(store.writes).toEqual(writes));
    await act(async () => undefined);
    const variant = (code: string) => (code === current ? 'filled' : 'outline');
    expect(screen.getByTestId('settings-language-sq').getAttribute('data-variant')).toBe(variant('sq'));
    expect(screen.getByTestId('settings-language-en').getAttribute('data-variant')).toBe(variant('en'));
    expect(heading()).toBe(title);
  });

  it('reads the current language as the pressed one of its buttons', async () => {
    await open('app');
    const pressed = () => ['sq', 'en'].map((code) => screen.getByTestId(`settings-language-${code}`).getAttribute('aria-pressed'));
    expect(pressed()).toEqual(['false', 'true']);
    fireEvent.click(screen.getByTestId('settings-language-sq'));
    await waitFor(() => expect(pressed()).toEqual(['true', 'false']));
  });

  // The language is switched before it is stored, so its message is already in Albanian.
  it.each([
    ['the language', 'app', 'settings-language-sq', 'language', 'Dështoi ruajtja e ndryshimeve. Ju lutemi provoni përsëri.'],
    ['a module switch', 'modules', 'module-switch-pediatrics', 'module_pediatrics', 'Failed to save changes. Please try again.'],
  ])('tells that %s could not be stored, and the control shows the stored choice again', async (_, section, control, key, message) => {
    store.failingWrite = key;
    await open(section);
    const before = store.settings.get(key);
    fireEvent.click(screen.getByTestId(control));
    await waitFor(() => expect(alerts).toEqual([message]));
    expect(store.settings.get(key)).toBe(before);
    const shown = screen.getByTestId(control);
    await waitFor(() => expect(shown instanceof HTMLInputElement ? shown.checked : shown.getAttribute('data-variant') === 'filled').toBe(false));
  });

  it('adds the Pediatrics tab when the module is turned on, leaving General selected', async () => {
    await open('modules');
    const tabs = () => screen.getAllByRole('tab').map((tab) => [tab.textContent, tab.getAttribute('aria-selected')]);
    expect(tabs()).toEqual([['General', 'true']]);
    fireEvent.click(screen.getByTestId('module-switch-pediatrics'));
    await waitFor(() => expect(store.writes).toEqual(['module_pediatrics=true']));
    expect(tabs()).toEqual([
      ['General', 'true'],
      ['Pediatrics', 'false'],
    ]);
    expect((screen.getByTestId('module-switch-pediatrics') as HTMLInputElement).checked).toBe(true);
  });

  it('shows the services section loading at once while its editor is fetched, then the editor with its own heading', async () => {
    renderInTheme(<Window first="manage" />);
    expect(heading()).toBe('Shërbimet');
    expect(screen.getByTestId('settings-section-loading')).toBeTruthy();
    await screen.findByTestId('manage-section', undefined, { timeout: 10_000 });
    expect(screen.queryByTestId('settings-section-loading')).toBeNull();
    expect(screen.queryByTestId('settings-section-title')).toBeNull();
  });
});

describe('the sections while the stored settings are read', () => {
  const CLINIC = { clinic_name: 'Klinika Drita', doctor_name: 'Ana Hoxha', city: 'Durrës', clinic_open_time: '08:00' };

  it('shows the clinic section loading, without a field or Save, until its stored values are in; Save then keeps them', async () => {
    for (const [key, value] of Object.entries(CLINIC)) store.settings.set(key, value);
    let release!: () => void;
    store.held = new Promise((resolve) => (release = resolve));
    renderInTheme(<Window first="clinic" />);
    await waitFor(() => expect(store.reads).toEqual(['clinic_name']));
    // Still in the window's first language: the stored one is read later.
    expect(heading()).toBe('Të Dhënat e Pravenës');
    expect(screen.getByTestId('settings-section-loading')).not.toBeNull();
    expect(screen.queryByTestId('clinic-save')).toBeNull();
    expect(screen.queryByTestId('clinic-field-clinicName')).toBeNull();
    release();
    await waitFor(() => expect(screen.queryByTestId('clinic-save')).not.toBeNull());
    expect([field('clinicName').value, field('doctorName').value, field('city').value, field('openTime').value]).toEqual(['Klinika Drita', 'Ana Hoxha', 'Durrës', '08:00']);
    fireEvent.click(screen.getByTestId('clinic-save'));
    await waitFor(() => expect(screen.queryByTestId('clinic-saved')).not.toBeNull());
    expect(store.writes).toHaveLength(1);
    expect(store.writes[0].slice(0, 5)).toEqual(['clinic_name=Klinika Drita', 'doctor_name=Ana Hoxha', 'doctor_title=', 'address=', 'city=Durrës']);
    expect(store.writes[0].slice(7)).toEqual(['clinic_open_time=08:00', 'clinic_close_time=20:00']);
  });

  it.each([
    ['branding', 'branding-logo-field'],
    ['app', 'settings-language-sq'],
    ['modules', 'module-switch-pediatrics'],
    ['pdf', 'pdf-layout-top'],
  ])('keeps the %s section loading until its stored values are in', async (section, control) => {
    let release!: () => void;
    store.held = new Promise((resolve) => (release = resolve));
    renderInTheme(<Window first={section} />);
    await waitFor(() => expect(store.reads).toEqual(['clinic_name']));
    expect(screen.getByTestId('settings-section-loading')).not.toBeNull();
    expect(screen.queryByTestId(control)).toBeNull();
    release();
    await waitFor(() => expect(screen.queryByTestId(control)).not.toBeNull());
    expect(screen.queryByTestId('settings-section-loading')).toBeNull();
  });

  it('after a failed read says so in every section it did not reach, with nothing there to change, and leaves the others usable', async () => {
    store.failingRead = 'clinic_logo';
    for (const [key, value] of Object.entries(CLINIC)) store.settings.set(key, value);
    renderInTheme(<Window first="branding" />);
    await waitFor(() => expect(screen.queryByTestId('settings-section-load-failed')).not.toBeNull());
    // The stored language comes after the failed read, so the window keeps its first one.
    expect(screen.getByTestId('settings-section-load-failed').textContent).toBe('Konfigurimet e ruajtura nuk u lexuan. Mbylleni këtë dritare dhe hapeni përsëri.');
    for (const section of ['app', 'modules', 'pdf', 'google']) {
      fireEvent.click(screen.getByTestId(`settings-nav-${section}`));
      expect([section, screen.queryByTestId('settings-section-load-failed') !== null]).toEqual([section, true]);
    }
    expect(screen.queryByTestId('branding-logo-field')).toBeNull();
    expect(screen.queryByTestId('pdf-layout-top')).toBeNull();
    // The clinic details were read before the failure, and the location's rows are read later.
    fireEvent.click(screen.getByTestId('settings-nav-clinic'));
    expect(screen.queryByTestId('clinic-save')).toBeNull();
    fireEvent.click(screen.getByTestId('settings-nav-data'));
    expect(screen.queryByTestId('data-export')).not.toBeNull();
    expect(store.writes).toEqual([]);
  });

  it.each([
    ['sq', 'Google nuk mund të lidhet: ruajtësja e fshehtësive e kompjuterit (keyring), ku mbahet lidhja me Google, nuk është nisur ose është e kyçur. Niseni ose zhbllokojeni, pastaj hapeni përsëri këtë dritare.'],
    ['en', "Google cannot be connected: the desktop's secret store (the keyring), which keeps the Google connection, is not running or is locked. Start or unlock it, then open this window again."],
  ])('without a reachable secret store names it in the Google section (%s), and leaves the other sections usable', async (language, text) => {
    store.settings.set('language', language);
    installFakeHost({
      google_account_status: () => {
        throw 'secret store unavailable: Could not connect: No such file or directory';
      },
    });
    try {
      await open('google');
      await waitFor(() => expect(screen.queryByTestId('settings-section-load-failed')).not.toBeNull());
      expect(screen.getByTestId('settings-section-load-failed').textContent).toBe(text);
      for (const [section, control] of [
        ['clinic', 'clinic-save'],
        ['modules', 'module-switch-pediatrics'],
        ['pdf', 'pdf-layout-top'],
        ['data', 'data-export'],
      ]) {
        fireEvent.click(screen.getByTestId(`settings-nav-${section}`));
        expect([section, screen.queryByTestId(control) !== null]).toEqual([section, true]);
      }
    } finally {
      globalThis.__host = undefined;
    }
  });
});

describe('useSettingsScreenState', () => {
  it.each([
    ['selecting the tab of a module that is off', [{ modulesTab: 'pediatrics' as const }], 'general'],
    ['selecting the tab of a module that is on', [{ moduleFlags: { pediatrics: true } }, { modulesTab: 'pediatrics' as const }], 'pediatrics'],
    ['turning the module off while its tab is selected', [{ moduleFlags: { pediatrics: true }, modulesTab: 'pediatrics' as const }, { moduleFlags: { pediatrics: false } }], 'general'],
    ['turning the module on', [{ moduleFlags: { pediatrics: true } }], 'general'],
  ])('%s leaves the modules tab on %j', async (_, changes, tab) => {
    const { result } = renderHook(() => useSettingsScreenState());
    await loaded();
    for (const change of changes) act(() => result.current[1](change));
    expect(result.current[0].modulesTab).toBe(tab);
  });
});
