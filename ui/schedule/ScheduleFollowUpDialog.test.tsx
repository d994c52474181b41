// @vitest-environment jsdom
// On a fake data store, at Thursday 5 March 2026, 10:05 local time.
import { cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Session } from '../data';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { ScheduleFollowUpDialog } from './ScheduleFollowUpDialog';

const store = vi.hoisted(() => ({
  visits: [] as Partial<Session>[],
  ranges: [] as Array<[string, string]>,
  created: [] as unknown[],
  events: [] as string[],
}));
vi.mock('../data', () => ({
  initDatabase: async () => undefined,
  getServices: async () => [],
  getSetting: async (key: string) => ({ clinic_open_time: '08:00', clinic_close_time: '18:00' })[key] ?? null,
  getScheduledSessions: async (from: string, to: string) => {
    store.ranges.push([from, to]);
    return store.visits.filter((visit) => visit.scheduledAt! >= from && visit.scheduledAt! < to);
  },
  createSession: async (input: unknown) => {
    store.created.push(input);
    return 99;
  },
  searchPatients: async () => [],
}));
vi.mock('../shell/api/analytics', () => ({ trackEvent: async (name: string) => void store.events.push(name) }));

const patient = { id: 4, firstName: 'Arta', lastName: 'Hoxha', phone: '044 123', personalNumber: 'A444' };
const visit = (id: number, scheduledAt: string): Partial<Session> => ({ id, patientId: 1, patientName: `Patient ${id}`, status: 'scheduled', scheduledAt, scheduledDurationMinutes: 15 });

let alerts: string[];
let calls: string[];
function show() {
  renderInTheme(
    <ScheduleFollowUpDialog
      open
      onOpenChange={(open) => calls.push(`open:${open}`)}
      patient={patient}
      initialDate={new Date(2026, 2, 6)}
      onScheduled={() => calls.push('scheduled')}
    />,
  );
}

beforeEach(async () => {
  vi.useFakeTimers({ now: new Date(2026, 2, 5, 10, 5), toFake: ['Date'] });
  store.visits = [visit(1, '2026-03-06T09:00'), visit(2, '2026-03-06T10:00'), visit(3, '2026-03-06T10:00'), visit(4, '2026-03-05T08:00'), visit(5, '2026-03-05T08:00')];
  store.ranges = [];
  store.created = [];
  store.events = [];
  alerts = [];
  calls = [];
  vi.spyOn(window, 'alert').mockImplementation((message) => void alerts.push(String(message)));
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('the follow-up dialog', () => {
  it('opens on the week of its date with the clinic hours and no upcoming list', async () => {
    show();
    expect(screen.getByText('Schedule follow-up for Arta Hoxha')).toBeTruthy();
    await waitFor(() => expect(screen.getByTestId('chip-2026-03-06-09:00').textContent).toBe('Patient 1'));
    expect(store.ranges).toEqual([['2026-03-02', '2026-03-09']]);
    await waitFor(() => expect(screen.queryByTestId('slot-2026-03-06-07:45')).toBeNull());
    expect(screen.getByTestId('slot-2026-03-06-17:45')).toBeTruthy();
    expect(screen.getByTestId('upcoming-empty')).toBeTruthy();
    expect(screen.queryByTestId('page-header')).toBeNull();
  });

  it('refuses a slot that is already booked', async () => {
    show();
    fireEvent.click(await screen.findByTestId('chip-2026-03-06-09:00'));
    expect(alerts).toEqual(['This slot is already booked — pick another.']);
    expect(screen.queryByTestId('schedule-visit-form')).toBeNull();
  });

  it('books a free slot for the patient, then closes and reports it', async () => {
    show();
    await waitFor(() => expect(screen.getAllByTestId(/^chip-/)).toHaveLength(3));
    fireEvent.click(screen.getByTestId('slot-2026-03-06-11:30'));
    expect((await screen.findByTestId('schedule-visit-title')).textContent).toBe('New visit — 2026-03-06 11:30');
    expect(screen.getByTestId('schedule-visit-linked').textContent).toContain('Arta Hoxha');
    fireEvent.submit(screen.getByTestId('schedule-visit-form'));
    await waitFor(() => expect(calls).toEqual(['open:false', 'scheduled']));
    expect(store.created).toEqual([
      { patientId: 4, phone: '044 123', status: 'scheduled', scheduledAt: '2026-03-06T11:30', scheduledServiceId: null, scheduledDurationMinutes: 15 },
    ]);
    expect(store.events).toEqual(['session_scheduled']);
  });

  it.each([
    ['ahead', 'chip-2026-03-06-10:00', '10:00 — Fri 6', ['Schedule', 'Close']],
    ['begun', 'chip-2026-03-05-08:00', '08:00 — Thu 5', ['Close']],
  ])('lists a crowded slot %s and offers another booking only before it begins', async (_name, chipId, title, buttons) => {
    show();
    await waitFor(() => expect(screen.getAllByTestId(/^chip-/)).toHaveLength(3));
    fireEvent.click(await screen.findByTestId(chipId));
    const dialog = await screen.findByTestId('slot-visits-dialog');
    expect(screen.getByTestId('slot-visits-title').textContent).toBe(title);
    expect(within(dialog).getAllByTestId('slot-visit-row').map((row) => row.textContent)).toEqual(
      chipId.endsWith('10:00') ? ['Patient 210:00 – 10:15', 'Patient 310:00 – 10:15'] : ['Patient 408:00 – 08:15', 'Patient 508:00 – 08:15'],
    );
    expect(within(dialog).getAllByRole('button').slice(-buttons.length).map((button) => button.textContent)).toEqual(buttons);
    if (buttons.length === 2) {
      fireEvent.click(screen.getByTestId('slot-visits-schedule'));
      expect((await screen.findByTestId('schedule-visit-title')).textContent).toBe('New visit — 2026-03-06 10:00');
    }
  });
});
