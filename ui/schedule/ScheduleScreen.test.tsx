// @vitest-environment jsdom
// The schedule screen on a fake data store, at Thursday 5 March 2026, 10:05 local time.
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Service, Session } from '../data';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { ScheduleScreen } from './ScheduleScreen';
import { sessionFixture } from '../data/testing/sessionFixture';

const NOW = '2026-03-05T10:05';
const store = vi.hoisted(() => ({
  sessions: [] as Session[],
  services: [] as Service[],
  settings: {} as Record<string, string>,
  calls: [] as string[],
  /** Reads fail from now on (set after a write went through). */
  readsFail: false,
  createFails: false,
  cancelFails: false,
}));

function read<T>(name: string, value: () => T): Promise<T> {
  store.calls.push(name);
  return store.readsFail ? Promise.reject('disk I/O error') : Promise.resolve(value());
}
const ahead = () => store.sessions.filter((s) => s.status === 'scheduled' && s.scheduledAt! >= NOW).sort((a, b) => a.scheduledAt!.localeCompare(b.scheduledAt!) || a.id - b.id);

vi.mock('../data', () => ({
  initDatabase: async () => undefined,
  getServices: () => read('services', () => [...store.services]),
  getSetting: (key: string) => read(`setting ${key}`, () => store.settings[key] ?? null),
  getScheduledSessions: (from: string, to: string) =>
    read(`range ${from} ${to}`, () => store.sessions.filter((s) => s.status !== 'cancelled' && s.scheduledAt! >= from && s.scheduledAt! < to)),
  getUpcomingSessions: (offset: number, limit: number) => read(`upcoming ${offset} ${limit}`, () => ahead().slice(offset, offset + limit)),
  getUpcomingSessionsCount: () => read('count', () => ahead().length),
  createSession: async (input: Partial<Session>) => {
    store.calls.push(`create ${JSON.stringify(input)}`);
    if (store.createFails) throw 'database is locked';
    store.sessions.push(visit(store.sessions.length + 1, input.scheduledAt!, input));
    return store.sessions.length;
  },
  cancelSession: async (id: number) => {
    store.calls.push(`cancel ${id}`);
    if (store.cancelFails) throw 'database is locked';
    store.sessions.find((s) => s.id === id)!.status = 'cancelled';
  },
  searchPatients: async () => [{ id: 4, firstName: 'Arta', lastName: 'Hoxha', phone: '044 123', personalNumber: 'A444' }],
}));
vi.mock('../shell/api/analytics', () => ({ trackEvent: async (name: string) => void store.calls.push(`track ${name}`) }));

const CHECKUP: Service = { id: 7, name: 'Checkup', icon: 'stethoscope', color: 'gray', price: 20, durationMinutes: 40, captureKind: 'simple' };

function visit(id: number, scheduledAt: string, extra: Partial<Session> = {}): Session {
  return sessionFixture(id, { scheduledAt, scheduledDurationMinutes: 15, ...extra });
}

let alerts: string[];
const on = { onOpenSession: vi.fn(), onOpenPatient: vi.fn(), onBookingNeedsPatient: vi.fn() };

async function show() {
  renderInTheme(<ScheduleScreen {...on} />);
  await waitFor(() => expect(store.calls).toContain('count'));
  await waitFor(() => expect(screen.getByTestId('upcoming-sidebar').dataset.loading).not.toBe('true'));
}
const chip = (key: string) => screen.findByTestId(`chip-${key}`);
const itemNames = () => screen.queryAllByTestId('upcoming-item').map((item) => item.firstElementChild!.textContent);
const popoverButtons = () =>
  ['session-popover-cancel', 'session-popover-add', 'session-popover-open', 'session-popover-close'].filter((id) => screen.queryByTestId(id));

async function book(slotKey: string) {
  fireEvent.click(await screen.findByTestId(`slot-${slotKey}`));
  fireEvent.change(await screen.findByTestId('schedule-visit-search'), { target: { value: 'arta' } });
  fireEvent.mouseDown(await screen.findByTestId('schedule-visit-result', {}, { timeout: 2000 }));
  fireEvent.submit(screen.getByTestId('schedule-visit-form'));
}

beforeEach(async () => {
  vi.useFakeTimers({ now: new Date(2026, 2, 5, 10, 5), toFake: ['Date'] });
  store.sessions = [
    visit(1, '2026-03-05T09:00', { status: 'active' }),
    visit(2, '2026-03-06T09:15'),
    visit(3, '2026-03-06T09:15'),
    visit(4, '2026-03-06T11:00', { phone: '044 987' }),
    visit(5, '2026-03-04T08:00', { status: 'active', endedAt: '2026-03-04T08:20:00.000Z' }),
  ];
  store.services = [CHECKUP];
  store.settings = {};
  store.calls = [];
  store.readsFail = false;
  store.createFails = false;
  store.cancelFails = false;
  alerts = [];
  Object.values(on).forEach((fn) => fn.mockClear());
  vi.spyOn(window, 'alert').mockImplementation((message) => void alerts.push(String(message)));
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('opening', () => {
  it('loads this week, the first page of upcoming visits with their count and the clinic hours', async () => {
    store.settings = { clinic_open_time: '07:30', clinic_close_time: '19:45' };
    await show();
    expect(screen.getByTestId('page-header-title').textContent).toBe('Schedule');
    expect(store.calls.slice(0, 1)).toEqual(['range 2026-03-02 2026-03-09']);
    expect(store.calls).toEqual(expect.arrayContaining(['upcoming 0 20', 'count', 'setting clinic_open_time', 'setting clinic_close_time']));
    expect(itemNames()).toEqual(['Patient 2', 'Patient 3', 'Patient 4']);
    expect(screen.getByTestId('upcoming-count').textContent).toBe('3');
    const times = screen.getAllByTestId(/^slot-2026-03-06-/).map((cell) => cell.dataset.testid!.slice(-5));
    expect([times[0], times.at(-1)]).toEqual(['07:00', '19:45']);
  });

  it('keeps hours 7 to 20, no visits and the empty list when the database cannot be read', async () => {
    store.readsFail = true;
    renderInTheme(<ScheduleScreen {...on} />);
    await waitFor(() => expect(store.calls).toContain('setting clinic_close_time'));
    expect(screen.getByTestId('upcoming-empty')).toBeTruthy();
    expect(screen.queryAllByTestId(/^chip-/)).toEqual([]);
    expect(screen.getAllByTestId(/^slot-2026-03-06-/)).toHaveLength(52);
  });
});

describe('the visit popover', () => {
  it.each([
    ['a booking', 'chip-2026-03-06-11:00', 'Scheduled', ['session-popover-cancel', 'session-popover-add', 'session-popover-close']],
    ['a visit in clinic, in a past slot', 'chip-2026-03-05-09:00', 'In clinic', ['session-popover-open', 'session-popover-close']],
    ['a finished visit', 'chip-2026-03-04-08:00', 'Finished', ['session-popover-open', 'session-popover-close']],
  ])('for %s shows its status and its actions', async (_name, chipId, status, buttons) => {
    await show();
    fireEvent.click(await screen.findByTestId(chipId));
    await screen.findByTestId('session-popover');
    expect(screen.getByTestId('session-popover-status').textContent).toBe(status);
    expect(popoverButtons()).toEqual(buttons);
    expect(screen.queryByTestId('session-popover-patient') !== null).toBe(status === 'Scheduled');
  });

  it('shows time, date and phone, and opens the patient of a booking', async () => {
    await show();
    fireEvent.click(await chip('2026-03-06-11:00'));
    const popover = await screen.findByTestId('session-popover');
    expect(popover.textContent).toContain('11:00 – 11:15Mar 6, 2026044 987');
    fireEvent.click(screen.getByTestId('session-popover-patient'));
    expect(on.onOpenPatient.mock.calls).toEqual([[104]]);
  });

  it('opens a visit that is no longer booked', async () => {
    await show();
    fireEvent.click(await chip('2026-03-05-09:00'));
    fireEvent.click(await screen.findByTestId('session-popover-open'));
    expect(on.onOpenSession.mock.calls).toEqual([[1]]);
  });

  it('offers no second booking for a visit picked in the upcoming list', async () => {
    await show();
    fireEvent.click(screen.getAllByTestId('upcoming-item')[2]);
    await screen.findByTestId('session-popover');
    expect(popoverButtons()).toEqual(['session-popover-cancel', 'session-popover-close']);
  });

  it('books another visit in the slot with Add', async () => {
    await show();
    fireEvent.click(await chip('2026-03-06-11:00'));
    fireEvent.click(await screen.findByTestId('session-popover-add'));
    expect((await screen.findByTestId('schedule-visit-title')).textContent).toBe('New visit — 2026-03-06 11:00');
  });
});

describe('a crowded slot', () => {
  it('lists its visits under its time and day, and a visit picked there opens the popover with Add', async () => {
    await show();
    fireEvent.click(await chip('2026-03-06-09:15'));
    const dialog = await screen.findByTestId('slot-visits-dialog');
    expect(screen.getByTestId('slot-visits-title').textContent).toBe('09:15 — Fri 6');
    fireEvent.click(within(dialog).getAllByTestId('slot-visit-row')[1]);
    expect((await screen.findByTestId('session-popover-patient')).textContent).toBe('Patient 3');
    expect(popoverButtons()).toContain('session-popover-add');
  });
});

describe('booking', () => {
  it('creates the visit, then reads the grid and the first upcoming page again before the dialog closes', async () => {
    await show();
    store.calls = [];
    await book('2026-03-06-11:30');
    await waitFor(() => expect(screen.queryByTestId('schedule-visit-form')).toBeNull());
    expect(store.calls).toEqual([
      'services',
      `create ${JSON.stringify({ patientId: 4, phone: '044 123', status: 'scheduled', scheduledAt: '2026-03-06T11:30', scheduledServiceId: null, scheduledDurationMinutes: 15 })}`,
      'track session_scheduled',
      'range 2026-03-02 2026-03-09',
      'upcoming 0 20',
      'count',
    ]);
    expect((await chip('2026-03-06-11:30')).textContent).toBe('Patient 6');
    expect(itemNames()).toEqual(['Patient 2', 'Patient 3', 'Patient 4', 'Patient 6']);
    expect(alerts).toEqual([]);
  });

  it('reports a failed booking and keeps the dialog', async () => {
    store.createFails = true;
    await show();
    await book('2026-03-06-11:30');
    await waitFor(() => expect(alerts).toEqual(['Failed to schedule visit. Please try again.']));
    expect(screen.getByTestId('schedule-visit-form')).toBeTruthy();
  });

  it('closes as after success when only the reload after a stored booking fails', async () => {
    await show();
    fireEvent.click(await screen.findByTestId('slot-2026-03-06-11:30'));
    fireEvent.change(await screen.findByTestId('schedule-visit-search'), { target: { value: 'arta' } });
    fireEvent.mouseDown(await screen.findByTestId('schedule-visit-result', {}, { timeout: 2000 }));
    store.readsFail = true;
    fireEvent.submit(screen.getByTestId('schedule-visit-form'));
    await waitFor(() => expect(screen.queryByTestId('schedule-visit-form')).toBeNull());
    expect(alerts).toEqual([]);
    expect(store.sessions).toHaveLength(6);
    expect(console.warn).toHaveBeenCalled();
  });

  it('offers the catalogue as it is at each booking, not as it was when the schedule was shown', async () => {
    await show();
    const offered = () => [...(screen.getByTestId('schedule-visit-service') as HTMLSelectElement).options].map((option) => option.textContent);
    const reads = () => store.calls.filter((call) => call === 'services').length;
    fireEvent.click(await screen.findByTestId('slot-2026-03-06-11:30'));
    await waitFor(() => expect(offered()).toEqual(['No service', 'Checkup (40 min)']));
    fireEvent.click(screen.getByTestId('schedule-visit-close'));
    // Taken out of the catalogue in the settings window while the schedule stays shown.
    store.services = [];
    const before = reads();
    fireEvent.click(await screen.findByTestId('slot-2026-03-06-12:00'));
    await waitFor(() => expect(reads()).toBe(before + 1));
    await act(() => Promise.resolve());
    expect(offered()).toEqual(['No service']);
  });

  it('hands a booking for a new person to the shell unchanged', async () => {
    await show();
    fireEvent.click(await screen.findByTestId('slot-2026-03-06-12:00'));
    fireEvent.change(await screen.findByTestId('schedule-visit-search'), { target: { value: ' Ana ' } });
    fireEvent.click(screen.getByTestId('schedule-visit-register'));
    expect(on.onBookingNeedsPatient.mock.calls).toEqual([
      [{ prefillName: ' Ana ', scheduledAt: '2026-03-06T12:00', scheduledServiceId: null, scheduledDurationMinutes: 15 }],
    ]);
  });
});

describe('cancelling', () => {
  async function cancelFromUpcoming(index: number) {
    fireEvent.click(screen.getAllByTestId('upcoming-item')[index]);
    fireEvent.click(await screen.findByTestId('session-popover-cancel'));
  }

  it('takes the visit off the grid and the upcoming list', async () => {
    await show();
    await cancelFromUpcoming(2);
    await waitFor(() => expect(itemNames()).toEqual(['Patient 2', 'Patient 3']));
    expect(screen.getByTestId('upcoming-count').textContent).toBe('2');
    expect(screen.queryByTestId('chip-2026-03-06-11:00')).toBeNull();
    await waitFor(() => expect(screen.queryByTestId('session-popover')).toBeNull());
    expect(alerts).toEqual([]);
  });

  it('reports a failed cancellation, keeps the popover and enables Cancel again', async () => {
    store.cancelFails = true;
    await show();
    await cancelFromUpcoming(0);
    await waitFor(() => expect(alerts).toEqual(['Failed to schedule visit. Please try again.']));
    // The button is drawn again after the alert has returned.
    await waitFor(() => {
      const cancel = screen.getByTestId('session-popover-cancel') as HTMLButtonElement;
      expect([cancel.textContent, cancel.disabled]).toEqual(['Cancel', false]);
    });
  });

  it('closes as after success when only the reload after it fails', async () => {
    await show();
    fireEvent.click(screen.getAllByTestId('upcoming-item')[0]);
    const cancel = await screen.findByTestId('session-popover-cancel');
    store.readsFail = true;
    fireEvent.click(cancel);
    await waitFor(() => expect(screen.queryByTestId('session-popover')).toBeNull());
    expect(alerts).toEqual([]);
    expect(store.sessions[1].status).toBe('cancelled');
  });
});

describe('the upcoming list', () => {
  function scrollToEnd() {
    const list = screen.getByTestId('upcoming-list');
    Object.defineProperty(list, 'scrollHeight', { configurable: true, value: 2000 });
    Object.defineProperty(list, 'clientHeight', { configurable: true, value: 300 });
    Object.defineProperty(list, 'scrollTop', { configurable: true, value: 1700 });
    fireEvent.scroll(list);
  }

  it.each([
    [20, [20]],
    [45, [20, 40, 45]],
  ])('with %i ahead grows by pages of 20 as it is scrolled: %j', async (count, sizes) => {
    store.sessions = Array.from({ length: count }, (_, i) => visit(i + 1, `2026-03-${String(10 + (i % 15)).padStart(2, '0')}T${String(8 + Math.floor(i / 15)).padStart(2, '0')}:00`));
    await show();
    const seen = [screen.getAllByTestId('upcoming-item').length];
    for (let step = 0; step < 3; step += 1) {
      scrollToEnd();
      await waitFor(() => expect(screen.getByTestId('upcoming-sidebar').dataset.loading).not.toBe('true'));
      await new Promise((resolve) => setTimeout(resolve, 0));
      const shown = screen.getAllByTestId('upcoming-item').length;
      if (shown !== seen.at(-1)) seen.push(shown);
    }
    expect(seen).toEqual(sizes);
    expect(store.calls.filter((call) => call.startsWith('upcoming'))).toEqual(sizes.map((_, i) => `upcoming ${i * 20} 20`));
    expect(store.calls.filter((call) => call === 'count')).toHaveLength(1);
  });
});
