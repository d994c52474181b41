// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import OnboardingWizard from './OnboardingWizard';

const store = vi.hoisted(() => ({
  settings: new Map<string, string>(),
  // Each write asked, stored or not: a setting's row, or the rows of a save of several together.
  writes: [] as Array<string | string[]>,
  failingWrite: '',
  tracked: [] as Array<[string, unknown]>,
  account: null as null | { email: string; scopes: string[] },
  accountFails: false,
  statusCalls: 0,
  login: null as null | { resolve: (value: { email: string; scopes: string[] }) => void; reject: (error: unknown) => void },
}));
vi.mock('../data', () => ({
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
vi.mock('../shell/api/analytics', () => ({
  trackEvent: async (name: string, props: unknown) => {
    store.tracked.push([name, props]);
  },
}));
vi.mock('../online/googleAccount', () => ({
  googleAccountStatus: async () => {
    store.statusCalls++;
    if (store.accountFails) throw new Error('no keyring');
    return store.account;
  },
  googleLogin: () =>
    new Promise((resolve, reject) => {
      store.login = { resolve, reject };
    }),
}));
// The image field's own picking and editing are tested with it; here it only hands a value over.
vi.mock('../settings/image/ImageField', () => ({
  ImageField: ({ value, onChange }: { value: string | null; onChange: (v: string | null) => void }) => (
    <div data-testid="logo-field" data-value={value ?? ''}>
      <button data-testid="logo-choose" onClick={() => onChange('data:image/png;base64,TkVX')} />
      <button data-testid="logo-remove" onClick={() => onChange(null)} />
    </div>
  ),
}));

let completed: number;
beforeEach(async () => {
  await i18n.changeLanguage('sq');
  store.settings = new Map();
  store.writes = [];
  store.failingWrite = '';
  store.tracked = [];
  store.account = null;
  store.accountFails = false;
  store.statusCalls = 0;
  store.login = null;
  completed = 0;
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  vi.spyOn(window, 'alert').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

async function open() {
  renderInTheme(<OnboardingWizard onComplete={() => completed++} />);
  await settle();
}

const step = () => screen.getByTestId('onboarding-wizard').getAttribute('data-step');
const click = (id: string) => fireEvent.click(screen.getByTestId(id));
const type = (id: string, value: string) => fireEvent.change(screen.getByTestId(id), { target: { value } });
const enter = (id: string) => fireEvent.keyDown(screen.getByTestId(id), { key: 'Enter' });
const has = (id: string) => screen.queryByTestId(id) !== null;
const nextDisabled = () => (screen.getByTestId('onboarding-next') as HTMLButtonElement).disabled;

/** From the welcome step to "done" with these entries; `atLogo` and `atGoogle` run on those steps. */
async function walk(entries: { clinic?: string; city?: string; doctor?: string; title?: string }, atLogo?: () => void, atGoogle?: () => void) {
  click('onboarding-next');
  type('onboarding-clinic-name', entries.clinic ?? 'Klinika Drita');
  if (entries.city !== undefined) type('onboarding-city', entries.city);
  click('onboarding-next');
  type('onboarding-doctor-name', entries.doctor ?? 'Arben Kola');
  if (entries.title !== undefined) type('onboarding-doctor-title', entries.title);
  click('onboarding-next');
  atLogo?.();
  if (step() === 'logo') click('onboarding-next');
  atGoogle?.();
  if (step() === 'google') click('onboarding-next');
  expect(step()).toBe('done');
}

describe('OnboardingWizard steps', () => {
  it('starts on the welcome step without Back, in the language shown, with five dots', async () => {
    await i18n.changeLanguage('en');
    await open();
    expect(step()).toBe('welcome');
    expect(has('onboarding-back')).toBe(false);
    expect(screen.getByTestId('onboarding-title').textContent).toBe('Welcome to Sanvelora');
    expect(screen.getByTestId('onboarding-language-en').getAttribute('data-variant')).toBe('filled');
    expect(screen.getByTestId('onboarding-language-sq').getAttribute('data-variant')).toBe('outline');
    const dots = screen.getByTestId('onboarding-dots').children;
    expect([...dots].map((dot) => dot.getAttribute('data-state'))).toEqual(['current', 'later', 'later', 'later', 'later']);
  });

  it.each([
    ['clinic', 'onboarding-clinic-name', ['onboarding-clinic-name', 'onboarding-city'], 1],
    ['doctor', 'onboarding-doctor-name', ['onboarding-doctor-name', 'onboarding-doctor-title'], 2],
  ])('holds the %s step until its name is more than blanks, for Continue and Enter alike', async (name, required, inputs, stepsIn) => {
    await open();
    for (let i = 0; i < stepsIn; i++) {
      if (step() === 'clinic') type('onboarding-clinic-name', 'Klinika');
      click('onboarding-next');
    }
    expect(step()).toBe(name);
    expect(document.activeElement).toBe(screen.getByTestId(required));
    for (const value of ['', '   ']) {
      type(required, value);
      expect(nextDisabled()).toBe(true);
      for (const input of inputs) enter(input);
      expect(step()).toBe(name);
    }
    type(required, ' x ');
    expect(nextDisabled()).toBe(false);
    enter(inputs[1]);
    expect(step()).not.toBe(name);
  });

  it('keeps every entry going back and forth, and Skip goes on as Continue does', async () => {
    await open();
    click('onboarding-next');
    type('onboarding-clinic-name', 'Klinika Drita');
    type('onboarding-city', 'Tiranë');
    click('onboarding-next');
    type('onboarding-doctor-name', 'Arben Kola');
    click('onboarding-next');
    expect(step()).toBe('logo');
    click('logo-choose');
    click('onboarding-skip');
    expect(step()).toBe('google');
    click('onboarding-back');
    expect(screen.getByTestId('logo-field').getAttribute('data-value')).toBe('data:image/png;base64,TkVX');
    click('onboarding-back');
    expect((screen.getByTestId('onboarding-doctor-name') as HTMLInputElement).value).toBe('Arben Kola');
    click('onboarding-back');
    expect((screen.getByTestId('onboarding-city') as HTMLInputElement).value).toBe('Tiranë');
    click('onboarding-back');
    expect(step()).toBe('welcome');
    expect(store.writes).toEqual([]);
  });

  it('shows "done" without dots or Skip', async () => {
    await open();
    await walk({});
    expect(has('onboarding-dots')).toBe(false);
    expect(has('onboarding-skip')).toBe(false);
    expect(has('onboarding-next')).toBe(false);
  });

  it('switches the language at once, then stores it, and tells when it cannot be stored', async () => {
    await open();
    click('onboarding-language-en');
    await waitFor(() => expect(screen.getByTestId('onboarding-title').textContent).toBe('Welcome to Sanvelora'));
    expect(store.writes).toEqual(['language=en']);
    expect(screen.getByTestId('onboarding-language-en').getAttribute('data-variant')).toBe('filled');
    store.failingWrite = 'language';
    click('onboarding-language-sq');
    await waitFor(() => expect(i18n.language).toBe('sq'));
    await settle();
    expect(store.writes).toEqual(['language=en', 'language=sq']);
    expect(screen.getByTestId('onboarding-language-sq').getAttribute('data-variant')).toBe('filled');
    expect(vi.mocked(window.alert).mock.calls).toEqual([['Dështoi ruajtja e ndryshimeve. Ju lutemi provoni përsëri.']]);
  });
});

describe('OnboardingWizard Google step', () => {
  it.each([
    ['an account found at the start', { email: 'dr@example.com', scopes: [] }, false, true],
    ['no account', null, false, false],
    ['a failed question', { email: 'dr@example.com', scopes: [] }, true, false],
  ])('with %s shows the connection once, Skip only without one', async (_case, account, fails, connected) => {
    store.account = account;
    store.accountFails = fails;
    await open();
    await walk({}, undefined, () => {
      expect(has('onboarding-google-connected')).toBe(connected);
      expect(has('onboarding-skip')).toBe(!connected);
      if (connected) expect(screen.getByTestId('onboarding-google-connected').textContent).toBe('✓ I lidhur si dr@example.com');
    });
    click('onboarding-finish');
    await waitFor(() => expect(completed).toBe(1));
    expect(store.statusCalls).toBe(1);
    expect(store.tracked[0][1]).toMatchObject({ google: connected ? 1 : 0 });
  });

  it('shows a sign-in that ends after the step was left, and alerts on a failed one', async () => {
    await open();
    await walk({}, undefined, () => {
      click('onboarding-google-connect');
      const button = screen.getByTestId('onboarding-google-connect') as HTMLButtonElement;
      expect(button.disabled).toBe(true);
      expect(button.textContent).toBe(i18n.t('settings.google.connecting'));
    });
    await act(async () => store.login!.resolve({ email: 'late@example.com', scopes: [] }));
    click('onboarding-back');
    expect(screen.getByTestId('onboarding-google-connected').textContent).toContain('late@example.com');
    expect(has('onboarding-skip')).toBe(false);

    cleanup();
    await open();
    await walk({}, undefined, () => click('onboarding-google-connect'));
    click('onboarding-back');
    await act(async () => store.login!.reject('login timed out'));
    expect(window.alert).toHaveBeenCalledWith(i18n.t('settings.google.connectFailed'));
    expect((screen.getByTestId('onboarding-google-connect') as HTMLButtonElement).disabled).toBe(false);
    expect(has('onboarding-skip')).toBe(true);
  });
});

describe('OnboardingWizard Finish', () => {
  it.each([
    [
      'trimmed texts, the empty ones left out',
      { clinic: '  Klinika Drita ', city: '   ', doctor: ' Arben Kola ', title: '' },
      undefined,
      ['clinic_name=Klinika Drita', 'doctor_name=Arben Kola', 'onboarding_completed=true'],
      { language: 'sq', clinic: 1, doctor: 1, logo: 0, google: 0 },
    ],
    [
      'every text, and a logo chosen then skipped',
      { clinic: 'Klinika', city: ' Tiranë', doctor: 'Arben', title: 'Dr. ' },
      () => {
        click('logo-choose');
        click('onboarding-skip');
      },
      ['clinic_name=Klinika', 'city=Tiranë', 'doctor_name=Arben', 'doctor_title=Dr.', 'clinic_logo=data:image/png;base64,TkVX', 'onboarding_completed=true'],
      { language: 'sq', clinic: 1, doctor: 1, logo: 1, google: 0 },
    ],
    [
      'no logo for one chosen then removed',
      { clinic: 'Klinika', doctor: 'Arben' },
      () => {
        click('logo-choose');
        click('logo-remove');
      },
      ['clinic_name=Klinika', 'doctor_name=Arben', 'onboarding_completed=true'],
      { language: 'sq', clinic: 1, doctor: 1, logo: 0, google: 0 },
    ],
  ])('writes %s in one save, done last, then reports and completes', async (_case, entries, atLogo, writes, props) => {
    store.settings.set('clinic_logo', 'data:image/png;base64,T0xE');
    await open();
    await walk(entries, atLogo);
    click('onboarding-finish');
    await waitFor(() => expect(completed).toBe(1));
    expect(store.writes).toEqual([writes]);
    expect(store.tracked).toEqual([['onboarding_completed', props]]);
    if (!writes.some((w) => w.startsWith('clinic_logo='))) expect(store.settings.get('clinic_logo')).toBe('data:image/png;base64,T0xE');
  });

  it('reports the language chosen on the welcome step', async () => {
    await open();
    click('onboarding-language-en');
    await waitFor(() => expect(i18n.language).toBe('en'));
    await walk({});
    click('onboarding-finish');
    await waitFor(() => expect(completed).toBe(1));
    expect(store.tracked[0][1]).toMatchObject({ language: 'en' });
  });

  const ALL_KEYS = ['clinic_name', 'city', 'doctor_name', 'clinic_logo', 'onboarding_completed'];
  const keysOf = (save: string | string[]) => [save].flat().map((row) => row.split('=')[0]);

  it.each(['city', 'clinic_logo', 'onboarding_completed'])(
    'tells of a failing %s write, storing none of the entries, and stays on "done" with its buttons enabled; a second Finish writes all again',
    async (failing) => {
      await open();
      await walk({ city: 'Tiranë' }, () => click('logo-choose'));
      store.failingWrite = failing;
      click('onboarding-finish');
      const finish = screen.getByTestId('onboarding-finish') as HTMLButtonElement;
      expect(finish.disabled).toBe(true);
      expect((screen.getByTestId('onboarding-back') as HTMLButtonElement).disabled).toBe(true);
      await waitFor(() => expect(finish.disabled).toBe(false));
      expect((screen.getByTestId('onboarding-back') as HTMLButtonElement).disabled).toBe(false);
      expect(step()).toBe('done');
      expect(completed).toBe(0);
      expect(store.tracked).toEqual([]);
      expect(store.writes.map(keysOf)).toEqual([ALL_KEYS]);
      expect([...store.settings]).toEqual([]);
      expect(vi.mocked(window.alert).mock.calls).toEqual([[i18n.t('patientDetail.messages.saveError')]]);

      store.failingWrite = '';
      click('onboarding-finish');
      await waitFor(() => expect(completed).toBe(1));
      expect(store.writes.map(keysOf)).toEqual([ALL_KEYS, ALL_KEYS]);
      expect(store.settings.get('clinic_name')).toBe('Klinika Drita');
    },
  );
});
