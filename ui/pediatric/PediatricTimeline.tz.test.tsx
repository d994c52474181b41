// @vitest-environment jsdom
// The checkup and vaccine timeline with the clock at 5 March 2026, 10:00 local time, run in UTC
// and in Europe/Tirane (UTC+1 in winter): the events and their statuses, the checkup windows,
// the markers and their labels, the strip's width, and the loading of the two reads.
import { MantineProvider } from '@mantine/core';
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Session, Vaccination, VaccineScheduleDose } from '../data';
import { DEFAULT_VACCINE_SCHEDULE } from '../data/testing/seeds';
import { changeLanguage, i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { buildTimelineEvents, type TimelineEvent, type TimelineVisit } from './buildTimelineEvents';
import { clusterTimelineEvents } from './clusterTimelineEvents';
import { PediatricTimeline } from './PediatricTimeline';
import { timelineTooltipLines } from './timelineEntryLabel';
import { timelineWidth } from './timelineScale';
import { byZone } from '../shell/testing/byZone';

const store = vi.hoisted(() => ({
  vaccinations: [] as Array<{ patientId: number; answer: (list: Vaccination[]) => void; fail: (e: Error) => void }>,
  schedules: [] as Array<{ answer: (list: VaccineScheduleDose[]) => void; fail: (e: Error) => void }>,
}));
vi.mock('../data', async (original) => ({
  ...(await original<typeof import('../data')>()),
  getPatientVaccinations: (patientId: number) => new Promise((answer, fail) => store.vaccinations.push({ patientId, answer, fail })),
  getVaccineSchedule: () => new Promise((answer, fail) => store.schedules.push({ answer, fail })),
}));

beforeAll(async () => {
  await changeLanguage('en');
  vi.useFakeTimers({ now: new Date(2026, 2, 5, 10, 0), toFake: ['Date'] });
});
afterAll(() => {
  vi.useRealTimers();
});
beforeEach(() => {
  store.vaccinations.length = 0;
  store.schedules.length = 0;
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const SEED: VaccineScheduleDose[] = DEFAULT_VACCINE_SCHEDULE.map((dose, i) => ({ ...dose, id: i + 1 }));
const ended = (endedAt: string, status = 'active'): TimelineVisit => ({ status, startedAt: null, endedAt });
const given = (vaccineKey: string, doseNumber: number, administeredAt: string): Vaccination => ({ id: 1, vaccineKey, doseNumber, administeredAt, notes: null });
const t = (key: string, options?: Record<string, unknown>) => i18n.t(key, options);

type Picked = Record<string, string>;
/** The status of each chosen event, with its date when done. */
function pick(events: TimelineEvent[], keys: string[]): Picked {
  return Object.fromEntries(keys.map((key) => {
    const event = events.find((e) => e.key === key);
    return [key, event === undefined ? 'absent' : `${event.status}${event.dateIso ? ` ${event.dateIso}` : ''}`];
  }));
}

describe('the events of the timeline', () => {
  it.each<{ name: string; born: string; visits: TimelineVisit[]; vaccinations?: Vaccination[]; schedule?: VaccineScheduleDose[]; expected: Picked }>([
    {
      name: 'visits at 13 and 11 months (newest first) both near the 12-month checkup: the first listed wins',
      born: '2024-03-05',
      visits: [ended('2025-04-10T09:00:00Z'), ended('2025-02-10T09:00:00Z')],
      expected: { 'checkup-12': 'given 2025-04-10T09:00:00Z', 'checkup-9': 'given 2025-02-10T09:00:00Z', 'checkup-15': 'overdue' },
    },
    {
      name: 'the same visits oldest first: the visit at 11 months wins',
      born: '2024-03-05',
      visits: [ended('2025-02-10T09:00:00Z'), ended('2025-04-10T09:00:00Z')],
      expected: { 'checkup-12': 'given 2025-02-10T09:00:00Z' },
    },
    {
      name: 'a visit at 10 months counts for 9 but not for 12',
      born: '2024-03-05',
      visits: [ended('2025-01-10T09:00:00Z')],
      expected: { 'checkup-6': 'overdue', 'checkup-9': 'given 2025-01-10T09:00:00Z', 'checkup-12': 'overdue' },
    },
    {
      name: 'a visit at 13 months counts for 12 but not for 15',
      born: '2024-03-05',
      visits: [ended('2025-04-10T09:00:00Z')],
      expected: { 'checkup-12': 'given 2025-04-10T09:00:00Z', 'checkup-15': 'overdue' },
    },
    {
      name: 'cancelled and never-started visits never count; one started and not ended counts with its start',
      born: '2024-03-05',
      visits: [
        ended('2025-03-10T09:00:00Z', 'cancelled'),
        { status: 'scheduled', startedAt: null, endedAt: null },
        { status: 'active', startedAt: '2024-09-06T08:00:00Z', endedAt: null },
      ],
      expected: { 'checkup-12': 'overdue', 'checkup-6': 'given 2024-09-06T08:00:00Z' },
    },
    {
      name: 'an end stamp of the database just after local midnight ages the visit by the local date, and shows as held',
      born: '2024-01-05',
      visits: [ended('2025-03-04 23:30:00')],
      expected: { 'checkup-12': 'given 2025-03-04 23:30:00', 'checkup-15': byZone('overdue', 'given 2025-03-04 23:30:00') },
    },
    {
      name: 'a child of 5 months without visits: 0 to 4 overdue, 6 due, 9 and later upcoming',
      born: '2025-10-05',
      visits: [],
      expected: {
        'checkup-0': 'overdue', 'checkup-1': 'overdue', 'checkup-2': 'overdue', 'checkup-4': 'overdue',
        'checkup-6': 'due', 'checkup-9': 'upcoming', 'checkup-216': 'upcoming',
      },
    },
    {
      name: 'a vaccination of an unknown vaccine shows nowhere; a dose recorded twice shows its first date',
      born: '2025-10-05',
      visits: [],
      vaccinations: [given('Retired vaccine', 1, '2025-10-06'), given('Hepatiti B (HepB)', 1, '2025-10-06'), given('Hepatiti B (HepB)', 1, '2025-11-20')],
      expected: { 'vaccine-1': 'given 2025-10-06', 'vaccine-2': 'overdue', 'vaccine-3': 'due', 'vaccine-4': 'overdue' },
    },
  ])('$name', ({ born, visits, vaccinations = [], schedule = SEED, expected }) => {
    const events = buildTimelineEvents(born, visits, vaccinations, schedule);
    expect(pick(events, Object.keys(expected))).toEqual(expected);
    expect(events.filter((e) => e.kind === 'vaccine')).toHaveLength(schedule.length);
    // Sorted by age, a checkup before the doses of its age.
    const order = events.map((e) => e.ageMonths * 2 + (e.kind === 'vaccine' ? 1 : 0));
    expect(order).toEqual([...order].sort((a, b) => a - b));
  });

  it('clusters the seed schedule\u2019s doses by age with the most urgent status, and a checkup alone', () => {
    const clusters = clusterTimelineEvents(buildTimelineEvents('2025-10-05', [], [given('Rotavirusi (RV)', 2, '2026-02-05')], SEED));
    const vaccines = clusters.filter((c) => c.kind === 'vaccine').map((c) => [c.ageMonths, c.entries.length, c.status]);
    expect(vaccines).toEqual([
      [0, 1, 'overdue'], [1, 1, 'overdue'], [2, 5, 'overdue'], [4, 5, 'overdue'], [6, 5, 'due'], [9, 1, 'upcoming'],
      [12, 1, 'upcoming'], [13, 4, 'upcoming'], [16, 1, 'upcoming'], [18, 1, 'upcoming'], [54, 4, 'upcoming'],
    ]);
    expect(clusters.filter((c) => c.kind === 'checkup').every((c) => c.entries.length === 1)).toBe(true);
    const given4 = clusterTimelineEvents(buildTimelineEvents('2025-10-05', [], [given('Hepatiti B (HepB)', 1, '2025-10-06')], SEED.slice(0, 1)));
    expect(given4.find((c) => c.key === 'vaccine-0')?.status).toBe('given');
  });

  it.each([
    [0, 3475],
    [210, 3475],
    [211, 3491],
    [300, 4915],
  ])('makes the strip of a child of %i months %i px wide', (age, width) => {
    expect(timelineWidth(age)).toBe(width);
  });

  it('labels a marker by its age and each entry by its date as held or its status', () => {
    const clusters = clusterTimelineEvents(buildTimelineEvents('2025-10-05', [ended('2025-10-06 08:00:00')], [given('Hepatiti B (HepB)', 1, '2025-10-06')], SEED));
    const lines = (key: string) => timelineTooltipLines(clusters.find((c) => c.key === key)!, t);
    expect(lines('checkup-0')).toEqual(['Birth', 'Well-child checkup — on 2025-10-06 08:00:00']);
    expect(lines('vaccine-1')).toEqual(['1 mo', 'Hepatiti B (HepB) · Dose 2 — Overdue']);
    expect(lines('vaccine-6')[0]).toBe('6 mo');
    expect(lines('vaccine-6')[2]).toBe('Rotavirusi (RV) · Dose 3 — Due');
  });
});

async function answer(patientId: number, vaccinations: Vaccination[], schedule: VaccineScheduleDose[]) {
  await act(async () => {
    store.vaccinations.filter((p) => p.patientId === patientId).forEach((p) => p.answer(vaccinations));
    store.schedules.forEach((p) => p.answer(schedule));
  });
}
const markers = () => screen.getAllByTestId('timeline-marker');
const marker = (key: string) => markers().find((m) => m.dataset.key === key)!;
const badges = () => Object.fromEntries(markers().filter((m) => m.textContent).map((m) => [m.dataset.key, m.textContent]));
const VISITS: Session[] = [];
const inTheme = (patientId: number) => (
  <MantineProvider>
    <PediatricTimeline patientId={patientId} dateOfBirth="2025-12-05" sessions={VISITS} />
  </MantineProvider>
);

describe('the timeline strip', () => {
  it('draws the markers at 16 px a month with their badges and labels, and centres the present age at once', async () => {
    const scrolled = vi.fn();
    Element.prototype.scrollTo = scrolled;
    renderInTheme(<PediatricTimeline patientId={1} dateOfBirth="2025-12-05" sessions={VISITS} />);
    expect(screen.getByTestId('pediatric-timeline-loading')).toBeTruthy();
    await answer(1, [given('Hepatiti B (HepB)', 1, '2025-12-06'), given('Rotavirusi (RV)', 2, '2026-03-05')], SEED);
    expect(screen.getByTestId('timeline-strip').style.width).toBe('3475px');
    expect(badges()).toEqual({ 'vaccine-2': '×5', 'vaccine-4': '×5', 'vaccine-6': '×5', 'vaccine-13': '×4', 'vaccine-54': '×4' });
    expect(marker('vaccine-0').getAttribute('aria-label')).toBe('Birth\nHepatiti B (HepB) · Dose 1 — on 2025-12-06');
    expect(marker('vaccine-4').getAttribute('aria-label')).toContain('\nRotavirusi (RV) · Dose 2 — on 2026-03-05\n');
    expect(marker('vaccine-4').dataset.status).toBe('due');
    expect([marker('checkup-0').style.left, marker('checkup-1').style.left, marker('vaccine-2').style.left]).toEqual(['8px', '24px', '40px']);
    // The 1-month checkup and dose stand 16 px after those at birth: they drop to their rows' lower lanes.
    expect([marker('checkup-0').style.top, marker('checkup-1').style.top, marker('vaccine-1').style.top, marker('vaccine-2').style.top]).toEqual([
      '0px',
      '20px',
      '68px',
      '48px',
    ]);
    // Three months old: the present-age line at 3 × 16 + 19 px; jsdom's container is 0 px wide.
    expect(screen.getByTestId('timeline-today').style.left).toBe('66.5px');
    expect(screen.getByTestId('timeline-scroller').scrollLeft).toBe(67);
    fireEvent.click(screen.getByTestId('timeline-go-to-today'));
    expect(scrolled).toHaveBeenCalledWith({ left: 67, behavior: 'smooth' });
  });

  it('lets no marker cover another nor a badge cover a neighbouring marker', async () => {
    renderInTheme(<PediatricTimeline patientId={1} dateOfBirth="2025-12-05" sessions={VISITS} />);
    await answer(1, [], SEED);
    const size = 22;
    const drawn = markers().map((m) => {
      const left = parseFloat(m.style.left);
      const top = parseFloat(m.style.top);
      // The badge's box: 16 px square, 6 px beyond the marker's right edge and 4 px below it.
      const badge = m.textContent ? { left: left + size + 6 - 16, top: top + size + 4 - 16, right: left + size + 6, bottom: top + size + 4 } : null;
      return { key: m.dataset.key!, cx: left + size / 2, cy: top + size / 2, badge };
    });
    const covered: string[] = [];
    for (const a of drawn) {
      for (const b of drawn) {
        if (a === b) continue;
        if (a.key < b.key && Math.hypot(a.cx - b.cx, a.cy - b.cy) < size) covered.push(`${a.key} and ${b.key}`);
        if (a.badge) {
          const nearestX = Math.min(Math.max(b.cx, a.badge.left), a.badge.right);
          const nearestY = Math.min(Math.max(b.cy, a.badge.top), a.badge.bottom);
          if (Math.hypot(b.cx - nearestX, b.cy - nearestY) < size / 2) covered.push(`badge of ${a.key} over ${b.key}`);
        }
      }
    }
    expect(covered).toEqual([]);
    // Everything drawn stays above the present-age label at the strip's bottom.
    const strip = parseFloat(screen.getByTestId('timeline-strip').style.height);
    expect(Math.max(...drawn.map((d) => d.badge?.bottom ?? d.cy + size / 2))).toBeLessThanOrEqual(strip - 10);
  });

  it('keeps an empty schedule\u2019s vaccine row bare', async () => {
    renderInTheme(<PediatricTimeline patientId={1} dateOfBirth="2025-12-05" sessions={VISITS} />);
    await answer(1, [], []);
    expect(markers().every((m) => m.dataset.key?.startsWith('checkup-'))).toBe(true);
    expect(markers()).toHaveLength(27);
  });

  it.each(['vaccinations', 'schedule'] as const)('keeps the spinner when the read of the %s fails', async (failing) => {
    renderInTheme(<PediatricTimeline patientId={1} dateOfBirth="2025-12-05" sessions={VISITS} />);
    await act(async () => {
      if (failing === 'vaccinations') store.vaccinations.forEach((p) => p.fail(new Error('locked')));
      else store.schedules.forEach((p) => p.fail(new Error('locked')));
    });
    await answer(1, [], SEED);
    expect(screen.getByTestId('pediatric-timeline-loading')).toBeTruthy();
    expect(screen.queryByTestId('timeline-strip')).toBeNull();
  });

  it('shows the spinner again after a change of patient and drops a late answer for the patient left', async () => {
    const view = renderInTheme(<PediatricTimeline patientId={1} dateOfBirth="2025-12-05" sessions={VISITS} />, { strict: false });
    await answer(1, [], SEED);
    screen.getByTestId('timeline-scroller').scrollLeft = 500;
    view.rerender(inTheme(2));
    expect(screen.getByTestId('pediatric-timeline-loading')).toBeTruthy();
    view.rerender(inTheme(3));
    await answer(3, [given('Hepatiti B (HepB)', 1, '2025-12-07')], SEED);
    await answer(2, [given('Hepatiti B (HepB)', 1, '2025-12-06')], SEED);
    expect(marker('vaccine-0').getAttribute('aria-label')).toContain('on 2025-12-07');
    expect(screen.getByTestId('timeline-scroller').scrollLeft).toBe(67);
  });
});
