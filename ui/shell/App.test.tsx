// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { installFakeHost, type FakeHost } from './testing/fakeHost';
import { renderInTheme } from './testing/render';

// The data store is replaced by an in-memory settings table; the host by the fake host.
const store = vi.hoisted(() => ({
  settings: new Map<string, string>(),
  readFailures: 0,
  reads: [] as string[],
  createSession: null as null | ((input: unknown) => Promise<number>),
  /** Settings whose writes fail. */
  failingWrites: new Set<string>(),
  /** What stops the data file's writes, as the data store names it, and who listens. */
  storageProblem: null as string | null,
  problemListeners: new Set<() => void>(),
  /** What the data store kept of a failed copy before a version change. */
  preMigrationFailure: null as { error: unknown } | null,
}));

vi.mock('../data', async () => ({
  // The calendar seam and the readers of form values and instants are the data store's own. The
  // mocked module outlives the module resets of the tests, so the seam is read back through it.
  ...(await vi.importActual<object>('../data/testing/timeAndDates')),
  ...(await import('../data/testing/calendar')),
  CONSULTATION_FIELDS: (await vi.importActual<typeof import('../data')>('../data')).CONSULTATION_FIELDS,
  getSetting: async (key: string) => {
    store.reads.push(key);
    if (store.readFailures > 0) {
      store.readFailures -= 1;
      throw 'disk I/O error';
    }
    return store.settings.get(key) ?? null;
  },
  setSetting: async (key: string, value: string) => {
    if (store.failingWrites.has(key)) throw 'attempt to write a readonly database';
    store.settings.set(key, value);
  },
  getDeviceId: () => 'device-1',
  initDatabase: async () => undefined,
  currentStorageProblem: () => store.storageProblem,
  onStorageProblemChange: (listener: () => void) => {
    store.problemListeners.add(listener);
    return () => store.problemListeners.delete(listener);
  },
  tryWritingAgain: async () => undefined,
  takePreMigrationBackupFailure: () => {
    const taken = store.preMigrationFailure;
    store.preMigrationFailure = null;
    return taken;
  },
  createSession: (input: unknown) => store.createSession!(input),
  getTodaySessions: async () => [],
}));

// The scheduled Drive backup is the Google module's; here it only has to be started.
const driveBackup = vi.hoisted(() => ({ runs: 0 }));
vi.mock('../online/driveBackup', async (original) => ({
  ...(await original<typeof import('../online/driveBackup')>()),
  runDueDriveBackupIfNeeded: async () => {
    driveBackup.runs += 1;
  },
}));

// The schedule and the registration page only need to raise the callbacks the shell gives them;
// the patient list only needs to show where the shell went.
vi.mock('../schedule/ScheduleScreen', () => ({
  ScheduleScreen: (props: { onBookingNeedsPatient: (booking: unknown) => void }) => (
    <button
      data-testid="book-new-patient"
      onClick={() =>
        props.onBookingNeedsPatient({
          prefillName: '  Arta  Maria Hoxha ',
          scheduledAt: '2026-03-05T09:30',
          scheduledServiceId: 3,
          scheduledDurationMinutes: 20,
        })
      }
    >
      schedule
    </button>
  ),
}));
vi.mock('../patients/PatientList', () => ({
  PatientList: () => <div data-testid="patient-list" />,
}));
vi.mock('../patients/PatientRegistration', () => ({
  PatientRegistration: (props: {
    initialValues?: { firstName: string; lastName: string };
    fromSession: boolean;
    onSuccess: (id: number, values: unknown) => void;
  }) => (
    <div data-testid="registration" data-from-session={String(props.fromSession)}>
      {JSON.stringify(props.initialValues ?? null)}
      <button
        data-testid="register-done"
        onClick={() => props.onSuccess(42, { firstName: 'Arta', lastName: 'Maria Hoxha', phone: '' })}
      >
        done
      </button>
    </div>
  ),
}));

// The wizard only needs to report that it finished, after storing what the real one stores.
vi.mock('../onboarding/OnboardingWizard', () => ({
  default: (props: { onComplete: () => void }) => (
    <div data-testid="onboarding-wizard">
      <button
        data-testid="finish-onboarding"
        onClick={() => {
          store.settings.set('onboarding_completed', 'true');
          props.onComplete();
        }}
      >
        wizard
      </button>
    </div>
  ),
}));

let host: FakeHost;
let openWindows: string[];

async function startMainWindow() {
  vi.resetModules();
  const [{ App }, { i18n }] = await Promise.all([import('./App'), import('../i18n')]);
  await i18n.changeLanguage('sq');
  renderInTheme(<App />);
  return { i18n };
}

const tracked = () =>
  host.callsOf('analytics.track_event').map((c) => [c.name, c.props] as [string, Record<string, unknown>]);
const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

beforeEach(() => {
  store.settings = new Map();
  store.readFailures = 0;
  store.reads = [];
  store.createSession = async () => 9;
  store.failingWrites = new Set();
  store.preMigrationFailure = null;
  store.storageProblem = null;
  store.problemListeners = new Set();
  openWindows = ['main'];
  host = installFakeHost({
    'analytics.track_event': () => null,
    'updater.check': () => null,
    is_windows: () => true,
    'core.window.get_all_windows': () => [...openWindows],
    'core.window.unminimize': () => null,
    'core.window.show': () => null,
    'core.window.set_focus': () => null,
    'core.webview.create_webview_window': (args) => {
      openWindows.push(args.label as string);
      return null;
    },
  });
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

function onboarded(extra: Record<string, string> = {}) {
  store.settings = new Map(
    Object.entries({ onboarding_completed: 'true', data_sharing_consent: 'accepted', desktop_shortcut_prompted: 'true', ...extra }),
  );
}

describe('start-up', () => {
  it('shows the onboarding wizard alone on a first start', async () => {
    await startMainWindow();
    expect(await screen.findByTestId('finish-onboarding')).toBeTruthy();
    expect(screen.queryByTestId('nav-sidebar-home')).toBeNull();
  });

  it('runs a first start in order: the wizard under an update, then home, the consent dialog, then the prompt', async () => {
    host.handle('updater.check', () => ({ currentVersion: '1.13.0', version: '1.14.0', date: null, body: null, rawJson: {}, rid: 1 }));
    await startMainWindow();
    await screen.findByTestId('update-dialog');
    await screen.findByTestId('finish-onboarding');
    fireEvent.click(screen.getByTestId('update-later'));
    fireEvent.click(screen.getByTestId('finish-onboarding'));
    expect(await screen.findByTestId('home-screen')).toBeTruthy();
    await screen.findByTestId('consent-dialog');
    expect(screen.queryByTestId('shortcut-prompt')).toBeNull();
    fireEvent.keyDown(screen.getByTestId('consent-dialog'), { key: 'Escape' });
    expect(await screen.findByTestId('shortcut-prompt')).toBeTruthy();
    expect(tracked().filter(([name]) => name === 'screen_view')).toEqual([['screen_view', { name: 'home' }]]);
  });

  it('counts any stored text as onboarding done, "false" included', async () => {
    onboarded({ onboarding_completed: 'false' });
    await startMainWindow();
    expect(await screen.findByTestId('nav-sidebar-home')).toBeTruthy();
    expect(screen.queryByTestId('onboarding-wizard')).toBeNull();
  });

  it('draws the first frame of the shell in the stored language', async () => {
    onboarded({ language: 'en' });
    const firstLabels: string[] = [];
    const observer = new MutationObserver(() => {
      const home = document.querySelector('[data-testid="nav-sidebar-home"]');
      if (home && firstLabels.length === 0) firstLabels.push(home.textContent ?? '');
    });
    observer.observe(document.body, { childList: true, subtree: true });
    await startMainWindow();
    await screen.findByTestId('nav-sidebar-home');
    observer.disconnect();
    expect(firstLabels).toEqual(['Home']);
  });

  it('does the one-time work once, though effects run twice, and sends screen_view before app_started', async () => {
    onboarded();
    driveBackup.runs = 0;
    await startMainWindow();
    await screen.findByTestId('nav-sidebar-home');
    await settle();
    expect(store.reads.filter((k) => k === 'onboarding_completed')).toHaveLength(1);
    expect(host.callsOf('updater.check')).toHaveLength(1);
    expect(driveBackup.runs).toBe(1);
    // The data store reaches the calendar through the Google module, loaded when first asked for.
    const seam = (await import('../data')) as unknown as typeof import('../data/testing/calendar');
    const calendar = await seam.obtainCalendarFunctions();
    expect(calendar).toBe((await import('../online/googleModule')).googleModule);
    expect(tracked()).toEqual([
      ['screen_view', { name: 'home' }],
      ['app_started', { deviceId: 'device-1' }],
    ]);
  });

  it('offers a retry after a failed start-up read, still offers an update, and recovers', async () => {
    onboarded();
    store.readFailures = 2;
    host.handle('updater.check', () => ({ currentVersion: '1.13.0', version: '1.14.0', date: null, body: null, rawJson: {}, rid: 1 }));
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await startMainWindow();
    const failure = await screen.findByTestId('startup-failure');
    expect(failure.textContent).toContain('Të dhënat nuk u ngarkuan.');
    expect(failure.textContent).toContain('The data could not be loaded.');
    expect(await screen.findByTestId('update-dialog')).toBeTruthy();
    expect(tracked().map(([name]) => name)).toEqual(['screen_view', 'update_available']);

    fireEvent.click(screen.getByTestId('startup-retry'));
    expect(await screen.findByTestId('nav-sidebar-home')).toBeTruthy();
    expect(screen.queryByTestId('startup-failure')).toBeNull();
    expect(tracked().filter(([name]) => name === 'app_started')).toHaveLength(1);
  });
});

describe('a data file that cannot be written', () => {
  const setProblem = (problem: string | null) =>
    act(() => {
      store.storageProblem = problem;
      for (const listener of store.problemListeners) listener();
    });

  it('is named on the failure page in both languages, then above the pages while it lasts', async () => {
    onboarded();
    store.readFailures = 1;
    store.storageProblem = 'readOnly';
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await startMainWindow();
    const cause = await screen.findByTestId('startup-failure-cause');
    expect(cause.textContent).toContain('Skedari i të dhënave nuk mund të shkruhet: është vetëm për lexim.');
    expect(cause.textContent).toContain('The data file cannot be written: it is read-only.');

    fireEvent.click(screen.getByTestId('startup-retry'));
    await screen.findByTestId('nav-sidebar-home');
    expect(screen.getByTestId('storage-notice').textContent).toBe(
      'Skedari i të dhënave nuk mund të shkruhet: është vetëm për lexim. Kontrolloni lejet e tij ose diskun ku ndodhet.',
    );
    setProblem('diskFull');
    expect(screen.getByTestId('storage-notice').textContent).toContain('disku ku ndodhet është plot');
    setProblem(null);
    expect(screen.queryByTestId('storage-notice')).toBeNull();
  });
});

describe('the copy before a version change', () => {
  it.each([
    ['failed', { error: 'Permission denied' }, ['Kopja e të dhënave që ruhet para ndryshimit të versionit nuk u bë. Të dhënat hapen si zakonisht; për të pasur një kopje, eksportoni një kopje rezervë te Konfigurimet.']],
    ['was made', null, []],
  ])('is told of once at start-up when it %s, though effects run twice', async (_, failure, told) => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => undefined);
    store.preMigrationFailure = failure;
    onboarded();
    await startMainWindow();
    await screen.findByTestId('nav-sidebar-home');
    await settle();
    expect(alert.mock.calls.map(([text]) => text)).toEqual(told);
  });
});

describe('settings requests', () => {
  it('opens the settings window on the host event, during onboarding too, and raises it on the next', async () => {
    await startMainWindow();
    await screen.findByTestId('finish-onboarding');
    await waitFor(() => expect(host.listenerCount('open-settings')).toBe(1));
    host.emitEvent('open-settings', null);
    await settle();
    host.emitEvent('open-settings', null);
    await settle();
    expect(host.callsOf('core.webview.create_webview_window').map((c) => c.label)).toEqual(['settings']);
    expect(host.callsOf('core.window.set_focus')).toEqual([{ label: 'settings' }]);
  });

  it('stops listening when the window goes away before the listener was registered', async () => {
    const pending: Array<() => void> = [];
    host.handle('core.event.listen', () => new Promise((resolve) => pending.push(() => resolve(null))));
    await startMainWindow();
    cleanup();
    expect(host.callsOf('core.event.unlisten')).toEqual([]);
    await act(async () => pending.forEach((register) => register()));
    await settle();
    expect(host.listenerCount('open-settings')).toBe(0);
    expect(host.callsOf('core.event.unlisten')).not.toEqual([]);
  });
});

describe('navigation', () => {
  it('opens settings without changing the page, and sends screen_view only for a new page', async () => {
    onboarded();
    await startMainWindow();
    await screen.findByTestId('nav-sidebar-home');
    fireEvent.click(screen.getByTestId('nav-sidebar-settings'));
    fireEvent.click(screen.getByTestId('nav-sidebar-home'));
    fireEvent.click(screen.getByTestId('nav-sidebar-patients'));
    fireEvent.click(screen.getByTestId('nav-sidebar-patients'));
    await settle();
    expect(host.callsOf('core.webview.create_webview_window').map((c) => c.label)).toEqual(['settings']);
    expect(tracked().filter(([name]) => name === 'screen_view').map(([, props]) => props.name)).toEqual(['home', 'patients']);
    expect(screen.getByTestId('nav-sidebar-patients').getAttribute('aria-current')).toBe('page');
  });
});

describe('start-up dialogs', () => {
  it('shows the consent dialog first and the shortcut prompt once it has closed', async () => {
    store.settings = new Map([['onboarding_completed', 'true'], ['clinic_name', 'Drita']]);
    await startMainWindow();
    await screen.findByTestId('consent-dialog');
    await settle();
    expect(screen.queryByTestId('shortcut-prompt')).toBeNull();
    fireEvent.keyDown(screen.getByTestId('consent-dialog'), { key: 'Escape' });
    expect(await screen.findByTestId('shortcut-prompt')).toBeTruthy();
    fireEvent.keyDown(screen.getByTestId('shortcut-prompt'), { key: 'Escape' });
    await waitFor(() => expect(screen.queryByTestId('shortcut-prompt')).toBeNull());
    expect(store.settings.get('desktop_shortcut_prompted')).toBe('true');
    expect(store.settings.has('data_sharing_consent')).toBe(false);
  });

  it.each([
    ['the prompt was dismissed before', { desktop_shortcut_prompted: 'true' }, true],
    ['the host is not Windows', {}, false],
  ])('shows no shortcut prompt when %s', async (_case, extra, isWindows) => {
    onboarded({ desktop_shortcut_prompted: '', ...extra });
    host.handle('is_windows', () => isWindows);
    await startMainWindow();
    await screen.findByTestId('nav-sidebar-home');
    await settle();
    expect(screen.queryByTestId('shortcut-prompt')).toBeNull();
    expect(screen.queryByTestId('consent-dialog')).toBeNull();
  });

  it('tells that the prompt comes back when its dismissal cannot be stored', async () => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => undefined);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    onboarded({ desktop_shortcut_prompted: '' });
    store.failingWrites.add('desktop_shortcut_prompted');
    await startMainWindow();
    fireEvent.click(await screen.findByTestId('shortcut-skip'));
    await waitFor(() => expect(screen.queryByTestId('shortcut-prompt')).toBeNull());
    await settle();
    expect(alert.mock.calls).toEqual([["Zgjedhja juaj nuk u ruajt, prandaj do t'ju pyesim përsëri herën tjetër që hapet programi."]]);
    expect(store.settings.get('desktop_shortcut_prompted')).toBe('');
  });

  it('counts an empty stored prompt setting as not prompted', async () => {
    onboarded({ desktop_shortcut_prompted: '' });
    await startMainWindow();
    expect(await screen.findByTestId('shortcut-prompt')).toBeTruthy();
  });
});

describe('booking after registration', () => {
  async function registerFromBooking() {
    onboarded();
    await startMainWindow();
    fireEvent.click(await screen.findByTestId('nav-sidebar-schedule'));
    fireEvent.click(screen.getByTestId('book-new-patient'));
    const registration = screen.getByTestId('registration');
    expect(registration.getAttribute('data-from-session')).toBe('true');
    expect(registration.textContent).toContain('{"firstName":"Arta","lastName":"Maria Hoxha"}');
    fireEvent.click(screen.getByTestId('register-done'));
    await settle();
  }

  it('books the visit for the new patient and shows the schedule', async () => {
    const made: unknown[] = [];
    store.createSession = async (input) => {
      made.push(input);
      return 9;
    };
    await registerFromBooking();
    expect(made).toEqual([
      {
        patientId: 42,
        phone: null,
        status: 'scheduled',
        scheduledAt: '2026-03-05T09:30',
        scheduledServiceId: 3,
        scheduledDurationMinutes: 20,
      },
    ]);
    expect(tracked().map(([name]) => name)).toContain('session_scheduled_after_registration');
    expect(screen.getByTestId('book-new-patient')).toBeTruthy();
  });

  it('tells the user when the booking fails and goes on to the patient list, not back to a cleared form', async () => {
    store.createSession = async () => {
      throw 'database is locked';
    };
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => undefined);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await registerFromBooking();
    expect(alert).toHaveBeenCalledWith('Dështoi planifikimi i terminit. Ju lutemi provoni përsëri.');
    expect(screen.queryByTestId('registration')).toBeNull();
    expect(screen.getByTestId('patient-list')).toBeTruthy();
    expect(screen.getByTestId('nav-sidebar-patients').getAttribute('aria-current')).toBe('page');
    expect(tracked().map(([name]) => name)).not.toContain('session_scheduled_after_registration');
  });
});
