// @vitest-environment jsdom
// The pediatric cards with fakes of the pediatric helpers, the timeline, the growth-chart window
// and the follow-up dialog, at Thursday 5 March 2026, 10:05 local time.
import { cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Patient, Session } from '../data';
import { sessionFixture } from '../data/testing/sessionFixture';
import { i18n } from '../i18n';
import type { FollowUpRecommendation } from '../pediatric/nextFollowUp';
import type { ScheduleFollowUpDialogProps } from '../schedule/ScheduleFollowUpDialog';
import { renderInTheme } from '../shell/testing/render';
import { PediatricCards } from './PediatricCards';

const fakes = vi.hoisted(() => ({
  ageMonths: 0,
  followUp: null as FollowUpRecommendation | null,
  calls: [] as string[],
  windowFails: false,
  dialog: null as ScheduleFollowUpDialogProps | null,
}));

vi.mock('../pediatric/ageInMonths', () => ({
  ageInMonths: (dateOfBirth: string, moment: Date) => {
    fakes.calls.push(`ageInMonths ${dateOfBirth} ${moment.toISOString()}`);
    return fakes.ageMonths;
  },
}));
vi.mock('../pediatric/nextFollowUp', () => ({
  nextFollowUp: (dateOfBirth: string, lastVisitAt?: string) => {
    fakes.calls.push(`nextFollowUp ${dateOfBirth} ${String(lastVisitAt)}`);
    return fakes.followUp;
  },
}));
vi.mock('../pediatric/PediatricTimeline', () => ({
  PediatricTimeline: ({ patientId, dateOfBirth, sessions }: { patientId: number; dateOfBirth: string; sessions: Session[] }) => (
    <div data-testid="timeline">{`${patientId} ${dateOfBirth} ${sessions.map((s) => s.id).join(',')}`}</div>
  ),
}));
vi.mock('../shell/api/windows', () => ({
  openGrowthChartWindow: async (patientId: number, title: string) => {
    fakes.calls.push(`open window ${patientId} ${title}`);
    if (fakes.windowFails) throw new Error('refused');
  },
}));
// The dialog books by itself, then closes and tells its owner, as the real one does.
vi.mock('../schedule/ScheduleFollowUpDialog', () => ({
  ScheduleFollowUpDialog: (props: ScheduleFollowUpDialogProps) => {
    fakes.dialog = props;
    return (
      <button
        data-testid="fake-follow-up-book"
        onClick={() => {
          props.onOpenChange(false);
          props.onScheduled();
        }}
      />
    );
  },
}));

const PATIENT = { id: 7, firstName: 'Arta', lastName: 'Hoxha', phone: '044 007', personalNumber: 'P-7', dateOfBirth: '2008-03-20' } as Patient;
const VISITS = [sessionFixture(3, { status: 'cancelled' }), sessionFixture(2), sessionFixture(1)];
const FOLLOW_UP: FollowUpRecommendation = { ageMonths: 18, dueDateIso: '2026-03-20', weekStartIso: '2026-03-16', weekEndIso: '2026-03-22' };

let reloads: number;
function show(hasUpcomingVisit = false, lastVisitAt: string | null = '2026-03-04 23:30:00') {
  renderInTheme(
    <PediatricCards
      patient={PATIENT}
      visits={VISITS}
      hasUpcomingVisit={hasUpcomingVisit}
      lastVisitAt={lastVisitAt}
      reloadAll={async () => void (reloads += 1)}
    />,
  );
}
const cards = () => ['pediatric-timeline', 'pediatric-growth-chart', 'pediatric-follow-up'].filter((id) => screen.queryByTestId(id) !== null);
const click = (id: string) => fireEvent.click(screen.getByTestId(id));

beforeEach(async () => {
  vi.useFakeTimers({ now: new Date(2026, 2, 5, 10, 5), toFake: ['Date'] });
  fakes.ageMonths = 0;
  fakes.followUp = FOLLOW_UP;
  fakes.calls = [];
  fakes.windowFails = false;
  fakes.dialog = null;
  reloads = 0;
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('the pediatric cards', () => {
  it.each([
    ['17 years 11 months, a checkup left', 215, FOLLOW_UP, ['pediatric-timeline', 'pediatric-growth-chart', 'pediatric-follow-up']],
    ['18 years, a checkup left', 216, FOLLOW_UP, ['pediatric-timeline', 'pediatric-follow-up']],
    ['18 years, no checkup left', 216, null, ['pediatric-timeline']],
  ])('at %s show %j', (_, months, followUp, shown) => {
    fakes.ageMonths = months;
    fakes.followUp = followUp;
    show();
    expect(cards()).toEqual(shown);
    expect(fakes.calls).toContain(`ageInMonths 2008-03-20 ${new Date(2026, 2, 5, 10, 5).toISOString()}`);
  });

  it('give the timeline every visit, cancelled ones included, and open the growth charts under the name', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    show();
    expect(screen.getByTestId('timeline').textContent).toBe('7 2008-03-20 3,2,1');
    click('growth-chart-open');
    fakes.windowFails = true;
    click('growth-chart-open');
    await waitFor(() => expect(error).toHaveBeenCalledTimes(1));
    expect(fakes.calls.filter((call) => call.startsWith('open window'))).toEqual(['open window 7 Arta Hoxha', 'open window 7 Arta Hoxha']);
  });

  it.each([
    ['the last visit as stored', '2026-03-04 23:30:00', 'nextFollowUp 2008-03-20 2026-03-04 23:30:00'],
    ['nothing without a last visit', null, 'nextFollowUp 2008-03-20 undefined'],
  ])('count the next checkup from %s', (_, lastVisitAt, call) => {
    show(false, lastVisitAt);
    expect(fakes.calls).toContain(call);
    expect(screen.getByTestId('follow-up-recommendation').textContent).toBe(
      'Next well-child checkup (18 months old) recommended between Mar 16, 2026 and Mar 22, 2026.',
    );
  });

  it('offer no booking while one is ahead', () => {
    show(true);
    expect(screen.queryByTestId('follow-up-schedule')).toBeNull();
    expect(screen.getByTestId('follow-up-already-booked').textContent).toBe('An upcoming appointment is already booked.');
  });

  it('mount the follow-up dialog only while open, on the due date, and reload the record after a booking', () => {
    show();
    expect(fakes.dialog).toBeNull();
    expect(screen.queryByTestId('follow-up-already-booked')).toBeNull();
    click('follow-up-schedule');
    expect(fakes.dialog).toMatchObject({
      open: true,
      patient: { id: 7, firstName: 'Arta', lastName: 'Hoxha', phone: '044 007', personalNumber: 'P-7' },
      initialDate: new Date(2026, 2, 20),
    });
    click('fake-follow-up-book');
    expect(screen.queryByTestId('fake-follow-up-book')).toBeNull();
    expect(reloads).toBe(1);
  });
});
