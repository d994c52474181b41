// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n';
import { HomeScreen } from './HomeScreen';
import { renderInTheme } from './testing/render';
import { announcedVersion, WHATS_NEW_VERSION } from './whatsNew';

const store = vi.hoisted(() => ({
  settings: new Map<string, string>(),
  readFails: false,
  writeFails: false,
  today: [] as unknown[],
  todayFails: false,
}));

// The readers of stored instants are the data store's own pure functions.
vi.mock('../data', async () => ({
  ...(await vi.importActual<object>('../data/testing/timeAndDates')),
  getSetting: async (key: string) => {
    if (store.readFails) throw 'disk I/O error';
    return store.settings.get(key) ?? null;
  },
  setSetting: async (key: string, value: string) => {
    if (store.writeFails) throw 'attempt to write a readonly database';
    store.settings.set(key, value);
  },
  getTodaySessions: async () => {
    if (store.todayFails) throw 'disk I/O error';
    return store.today;
  },
}));

function visit(id: number, patientName: string, status: string, scheduledAt: string | null, endedAt: string | null = null) {
  return { id, patientId: 100 + id, patientName, phone: null, status, scheduledAt, scheduledServiceId: null, scheduledDurationMinutes: 15, startedAt: null, endedAt };
}

beforeEach(async () => {
  store.settings = new Map();
  store.readFails = false;
  store.writeFails = false;
  store.today = [];
  store.todayFails = false;
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  await i18n.changeLanguage('sq');
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));

describe("today's appointments", () => {
  it.each([
    ['sq', ['09:30 · Arta HoxhaE planifikuar', '10:00 · Besa KrasniqiNë klinikë', '08:15 · Dren Gashi · Përfundoi në 08:40E përfunduar', 'Era BerishaE planifikuar']],
    ['en', ['09:30 · Arta HoxhaScheduled', '10:00 · Besa KrasniqiIn clinic', '08:15 · Dren Gashi · Ended 08:40Finished', 'Era BerishaScheduled']],
  ])('lists them with the status texts in %s', async (language, rows) => {
    await i18n.changeLanguage(language);
    const ended = new Date(2026, 2, 5, 8, 40).toISOString();
    store.today = [
      visit(1, 'Arta Hoxha', 'scheduled', '2026-03-05T09:30'),
      visit(2, 'Besa Krasniqi', 'active', '2026-03-05T10:00'),
      visit(3, 'Dren Gashi', 'active', '2026-03-05T08:15', ended),
      visit(4, 'Era Berisha', 'waiting', null),
    ];
    renderInTheme(<HomeScreen onNavigate={() => undefined} onOpenPatient={() => undefined} />);
    await waitFor(() => expect(screen.getAllByTestId('session-row')).toHaveLength(4));
    expect(screen.getAllByTestId('session-row').map((row) => row.textContent)).toEqual(rows);
  });

  it('opens the patient of a clicked row, and the tiles lead to their pages', async () => {
    store.today = [visit(3, 'Dren Gashi', 'scheduled', '2026-03-05T08:15')];
    const onOpenPatient = vi.fn();
    const onNavigate = vi.fn();
    renderInTheme(<HomeScreen onNavigate={onNavigate} onOpenPatient={onOpenPatient} />);
    fireEvent.click(await screen.findByTestId('session-row'));
    fireEvent.click(screen.getByTestId('nav-schedule'));
    fireEvent.click(screen.getByTestId('nav-patients'));
    expect(onOpenPatient.mock.calls).toEqual([[103]]);
    expect(onNavigate.mock.calls).toEqual([['schedule'], ['patients']]);
    expect(screen.getByTestId('nav-patients').textContent).toBe('Pacientët');
  });

  it('shows the empty text when the list cannot be read', async () => {
    store.todayFails = true;
    renderInTheme(<HomeScreen onNavigate={() => undefined} onOpenPatient={() => undefined} />);
    await settle();
    expect(screen.getByTestId('session-list-panel').textContent).toContain('Nuk ka termine për sot');
  });
});

describe("the what's-new panel", () => {
  it('announces the major.minor version', () => {
    expect(WHATS_NEW_VERSION).toBe('1.13');
    expect(announcedVersion('2.0.7')).toBe('2.0');
  });

  it.each([
    [null, true],
    ['1.12', true],
    ['1.13.0', true],
    ['1.13', false],
  ])('with %j stored is shown: %s', async (stored, shown) => {
    if (stored !== null) store.settings.set('whats_new_dismissed_version', stored);
    renderInTheme(<HomeScreen onNavigate={() => undefined} onOpenPatient={() => undefined} />);
    await settle();
    expect(screen.queryByTestId('whats-new') !== null).toBe(shown);
  });

  it('hides on dismissal and stores the version, so a new home page does not show it', async () => {
    renderInTheme(<HomeScreen onNavigate={() => undefined} onOpenPatient={() => undefined} />);
    const panel = await screen.findByTestId('whats-new');
    expect(panel.textContent).toContain("Ç'ka të Re në 1.13");
    expect(panel.querySelectorAll('li')).toHaveLength(4);
    fireEvent.click(screen.getByRole('button', { name: 'Mbyll' }));
    expect(screen.queryByTestId('whats-new')).toBeNull();
    expect(store.settings.get('whats_new_dismissed_version')).toBe('1.13');
    cleanup();
    renderInTheme(<HomeScreen onNavigate={() => undefined} onOpenPatient={() => undefined} />);
    await settle();
    expect(screen.queryByTestId('whats-new')).toBeNull();
  });

  it('tells of a dismissal that cannot be stored and shows the panel again, to be closed once more', async () => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => undefined);
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    store.writeFails = true;
    renderInTheme(<HomeScreen onNavigate={() => undefined} onOpenPatient={() => undefined} />);
    await screen.findByTestId('whats-new');
    fireEvent.click(screen.getByRole('button', { name: 'Mbyll' }));
    await settle();
    expect(alert.mock.calls).toEqual([['Dështoi ruajtja e ndryshimeve. Ju lutemi provoni përsëri.']]);
    expect(screen.getByTestId('whats-new')).toBeTruthy();
    store.writeFails = false;
    fireEvent.click(screen.getByRole('button', { name: 'Mbyll' }));
    await settle();
    expect(screen.queryByTestId('whats-new')).toBeNull();
    expect(store.settings.get('whats_new_dismissed_version')).toBe('1.13');
  });

  it('stays hidden when the setting cannot be read', async () => {
    store.readFails = true;
    renderInTheme(<HomeScreen onNavigate={() => undefined} onOpenPatient={() => undefined} />);
    await settle();
    expect(screen.queryByTestId('whats-new')).toBeNull();
  });
});
