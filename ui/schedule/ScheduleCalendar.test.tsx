// @vitest-environment jsdom
// The calendar at a fixed clock: Thursday 5 March 2026, 10:05 local time.
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import type { ComponentProps } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Session } from '../data';
import { renderInTheme } from '../shell/testing/render';
import { ScheduleCalendar } from './ScheduleCalendar';
import { slotNamer } from './slotName';
import { rerenderInTheme } from './testing/rerender';
import { sessionFixture } from '../data/testing/sessionFixture';

const local = (d: number, h = 0, mi = 0, m = 3) => new Date(2026, m - 1, d, h, mi);

const labels = {
  title: 'Schedule',
  subtitle: 'Click any time slot',
  threeDayView: '3 Day',
  weekView: 'Week',
  today: 'Today',
  clickDayHint: 'Click on any time slot',
  scheduled: 'scheduled',
  upcoming: 'Upcoming Visits',
  noUpcoming: 'No upcoming visits',
  slotName: slotNamer({ locale: 'en-GB', past: 'past', scheduled: 'scheduled' }),
  previousWeek: 'Previous week',
  nextWeek: 'Next week',
  previousDays: 'Previous 3 days',
  nextDays: 'Next 3 days',
};

function visit(id: number, scheduledAt: string, extra: Partial<Session> = {}): Session {
  return sessionFixture(id, { scheduledAt, scheduledDurationMinutes: 15, ...extra });
}

// jsdom lays nothing out: scroll positions are kept per element so the test can read them.
const scrollTops = new WeakMap<Element, number>();
Object.defineProperty(HTMLElement.prototype, 'scrollTop', {
  configurable: true,
  get() {
    return scrollTops.get(this) ?? 0;
  },
  set(value: number) {
    scrollTops.set(this, value);
  },
});

const callbacks = () => ({
  onRangeChange: vi.fn(),
  onEmptySlotClick: vi.fn(),
  onSessionClick: vi.fn(),
  onSlotGroupClick: vi.fn(),
  onUpcomingItemClick: vi.fn(),
  onLoadMoreUpcoming: vi.fn(),
});
let on: ReturnType<typeof callbacks>;

type Props = ComponentProps<typeof ScheduleCalendar>;
function show(props: Partial<Props> = {}) {
  const all: Props = { sessions: [], upcoming: [], upcomingTotal: 0, upcomingLoading: false, hourBounds: { start: 7, end: 20 }, labels, ...on, ...props };
  const view = renderInTheme(<ScheduleCalendar {...all} />);
  const update = (next: Partial<Props>) => rerenderInTheme(view, <ScheduleCalendar {...all} {...next} />);
  return { ...view, update };
}

const slot = (key: string) => screen.getByTestId(`slot-${key}`);
const chip = (key: string) => screen.getByTestId(`chip-${key}`);
const pastOf = (date: string, times: string[]) => times.map((time) => slot(`${date}-${time}`).dataset.past === 'true');
const ranges = () => on.onRangeChange.mock.calls.map(([start, days]) => [(start as Date).toString(), days]);

beforeEach(() => {
  vi.useFakeTimers({ now: local(5, 10, 5), toFake: ['Date', 'setInterval', 'clearInterval'] });
  on = callbacks();
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
});

describe('the first display', () => {
  it('shows this week with its past slots, the present time and the scroll position', () => {
    show();
    expect(screen.getByTestId('calendar-range').textContent).toBe('Mar 2 – Mar 8, 2026');
    expect(screen.queryByTestId('calendar-today')).toBeNull();
    expect(ranges()).toEqual([[local(2).toString(), 7]]);
    expect(screen.getByTestId('day-2026-03-05').dataset.today).toBe('true');
    expect(screen.getByTestId('day-2026-03-06').dataset.today).toBe('false');
    expect(screen.getAllByTestId(/^day-/).map((day) => day.textContent)).toEqual(['Mon2', 'Tue3', 'Wed4', 'Thu5', 'Fri6', 'Sat7', 'Sun8']);

    expect(pastOf('2026-03-05', ['07:00', '09:45', '10:00', '10:15', '19:45'])).toEqual([true, true, true, false, false]);
    for (const date of ['2026-03-02', '2026-03-03', '2026-03-04']) expect(pastOf(date, ['07:00', '19:45'])).toEqual([true, true]);
    expect(pastOf('2026-03-06', ['07:00'])).toEqual([false]);
    expect(slot('2026-03-05-10:15').dataset.today).toBe('true');

    const line = screen.getByTestId('calendar-now-line');
    expect(parseFloat(line.style.top) + 4).toBeCloseTo((185 / 15) * 28, 5);
    expect(line.style.left).toMatch(/^calc\(52px \+ 0\.4285714\d* \* \(100% - 52px\)\)$/); // Thursday, 3 of 7
    expect(screen.getByTestId('calendar-body').scrollTop).toBeCloseTo(225.33, 1);
    expect(screen.getAllByTestId(/^slot-2026-03-05-/)).toHaveLength(52);
  });

  it('moves the present time every 60 seconds and stops its timer when removed', () => {
    const { unmount } = show();
    act(() => void vi.advanceTimersByTime(60_000));
    expect(parseFloat(screen.getByTestId('calendar-now-line').style.top) + 4).toBeCloseTo((186 / 15) * 28, 5);
    unmount();
    expect(vi.getTimerCount()).toBe(0);
  });

  it.each([
    ['06:00', local(5, 6), 0],
    ['20:00', local(5, 20), 0],
    ['21:00', local(5, 21), 0],
  ])('at %s shows no present-time line and opens at the opening hour', (_time, now, scrollTop) => {
    vi.setSystemTime(now);
    show();
    expect(screen.queryByTestId('calendar-now-line')).toBeNull();
    expect(screen.getByTestId('calendar-body').scrollTop).toBe(scrollTop);
  });

  it('draws the hours it is given, 7 to 20 when missing, and scrolls again when they change', () => {
    const { update } = show({ hourBounds: { start: 8 } });
    const times = () => screen.getAllByTestId(/^slot-2026-03-06-/).map((cell) => cell.dataset.testid!.slice(-5));
    expect(times()[0]).toBe('08:00');
    expect(times().at(-1)).toBe('19:45');
    expect(screen.getByTestId('calendar-body').scrollTop).toBeCloseTo((125 / 15) * 28 - 120, 5);
    screen.getByTestId('calendar-body').scrollTop = 0;
    update({ hourBounds: { start: 9, end: 17 } });
    expect(times()).toHaveLength(32);
    expect(screen.getByTestId('calendar-body').scrollTop).toBeCloseTo((65 / 15) * 28 - 120, 5);
    update({ hourBounds: { start: 12, end: 12 } });
    expect(screen.queryAllByTestId(/^slot-/)).toEqual([]);
    expect(screen.queryByTestId('calendar-now-line')).toBeNull();
  });
});

describe('clicks', () => {
  const sessions = [
    visit(1, '2026-03-04T09:00'),
    visit(2, '2026-03-06T09:00', { scheduledDurationMinutes: 30 }),
    visit(3, '2026-03-06T09:00'),
    visit(4, '2026-03-06T14:00', { status: 'active' }),
    visit(5, '2026-03-05T10:00'),
    visit(6, '2026-03-03T08:00'),
    visit(7, '2026-03-03T08:00'),
  ];

  it('books a free slot that has not begun, and nothing in a past one', () => {
    show({ sessions });
    fireEvent.click(slot('2026-03-06-11:30'));
    fireEvent.click(slot('2026-03-05-10:00'));
    fireEvent.click(slot('2026-03-02-15:00'));
    expect(on.onEmptySlotClick.mock.calls).toEqual([[local(6), '11:30']]);
  });

  it('opens chips in any slot, without the click reaching their cell; the margin beside a chip books', () => {
    show({ sessions });
    fireEvent.click(chip('2026-03-04-09:00'));
    fireEvent.click(chip('2026-03-06-09:15'));
    fireEvent.click(chip('2026-03-06-09:00'));
    fireEvent.click(chip('2026-03-03-08:00'));
    expect(on.onSessionClick.mock.calls).toEqual([
      [sessions[0], local(4), '09:00'],
      [sessions[1], local(6), '09:15'],
    ]);
    expect(on.onSlotGroupClick.mock.calls).toEqual([
      [[sessions[1], sessions[2]], local(6), '09:00'],
      [[sessions[5], sessions[6]], local(3), '08:00'],
    ]);
    expect(on.onEmptySlotClick).not.toHaveBeenCalled();
    fireEvent.click(slot('2026-03-06-09:00'));
    fireEvent.click(slot('2026-03-04-09:00'));
    expect(on.onEmptySlotClick.mock.calls).toEqual([[local(6), '09:00']]);
  });

  it.each([
    ['a booking ahead', '2026-03-06-09:15', 'Patient 2', 'false', 'Patient 2 · 09:00 – 09:30'],
    ['a visit in clinic ahead', '2026-03-06-14:00', 'Patient 4', 'true', 'Patient 4 · 14:00 – 14:15'],
    ['a booking in the slot under way', '2026-03-05-10:00', 'Patient 5', 'true', 'Patient 5 · 10:00 – 10:15'],
    // A narrow column cuts the count: its title holds it whole.
    ['two bookings ahead', '2026-03-06-09:00', '2 scheduled', 'false', '2 scheduled'],
    ['two past bookings', '2026-03-03-08:00', '2 scheduled', 'true', '2 scheduled'],
  ])('draws %s', (_name, key, text, done, title) => {
    show({ sessions });
    expect(chip(key).textContent).toBe(text);
    expect(chip(key).dataset.done).toBe(done);
    expect(chip(key).getAttribute('title')).toBe(title);
  });
});

describe('keys', () => {
  const sessions = [visit(2, '2026-03-06T09:00', { scheduledDurationMinutes: 30 }), visit(3, '2026-03-06T09:00')];
  const tabStops = () => screen.getAllByRole('gridcell').filter((cell) => cell.tabIndex === 0);
  const focused = () => (document.activeElement as HTMLElement).dataset.slot;
  const press = (key: string) => fireEvent.keyDown(document.activeElement!, { key });

  it('make the grid one Tab stop: the first slot of today not begun, named by its day and time', () => {
    show({ sessions });
    expect(screen.getAllByRole('grid')).toHaveLength(1);
    expect(tabStops().map((cell) => [cell.dataset.slot, cell.getAttribute('aria-label')])).toEqual([['2026-03-05-10:15', 'Thursday 5 March, 10:15']]);
    expect(screen.getAllByRole('gridcell').filter((cell) => cell.hasAttribute('aria-label'))).toHaveLength(1);
  });

  it('move between slots with the arrows, stop at the edges, and book with Enter or Space where the slot has not begun', () => {
    show({ sessions });
    tabStops()[0].focus();
    // Each step: the keys pressed, then the slot with the focus and its name.
    const steps: Array<[string[], string, string]> = [
      [['ArrowRight'], '2026-03-06-10:15', 'Friday 6 March, 10:15'],
      [['ArrowUp'], '2026-03-06-10:00', 'Friday 6 March, 10:00'],
      [['Enter'], '2026-03-06-10:00', 'Friday 6 March, 10:00'],
      [['ArrowLeft'], '2026-03-05-10:00', 'Thursday 5 March, 10:00, past'],
      [['Enter', ' '], '2026-03-05-10:00', 'Thursday 5 March, 10:00, past'],
      [['ArrowRight', 'ArrowUp', 'ArrowUp', 'ArrowUp', 'ArrowUp'], '2026-03-06-09:00', 'Friday 6 March, 09:00, 2 scheduled'],
      [[' '], '2026-03-06-09:00', 'Friday 6 March, 09:00, 2 scheduled'],
      [Array(9).fill('ArrowUp'), '2026-03-06-07:00', 'Friday 6 March, 07:00'],
      [Array(3).fill('ArrowRight'), '2026-03-08-07:00', 'Sunday 8 March, 07:00'],
      [['ArrowDown', 'ArrowDown', 'ArrowLeft'], '2026-03-07-07:30', 'Saturday 7 March, 07:30'],
    ];
    for (const [keys, place, name] of steps) {
      // A key the grid takes has its default cancelled (no scrolling by the arrows or Space).
      const taken = keys.map(press);
      expect([keys, focused(), document.activeElement!.getAttribute('aria-label'), taken]).toEqual([keys, place, name, keys.map(() => false)]);
      expect(tabStops()).toEqual([document.activeElement]);
    }
    expect(on.onEmptySlotClick.mock.calls).toEqual([
      [local(6), '10:00'],
      [local(6), '09:00'],
    ]);
  });

  it('leave a chip to its own keys, and go on from a slot chosen with the pointer', () => {
    show({ sessions });
    chip('2026-03-06-09:00').focus();
    press('Enter');
    press('ArrowDown');
    expect([document.activeElement, on.onEmptySlotClick.mock.calls]).toEqual([chip('2026-03-06-09:00'), []]);
    slot('2026-03-07-12:00').focus();
    press('ArrowDown');
    expect(focused()).toBe('2026-03-07-12:15');
  });

  it('keep their place in the next week, and within the three days of the other view', () => {
    show();
    tabStops()[0].focus();
    press('ArrowRight');
    press('ArrowRight');
    press('ArrowRight');
    fireEvent.click(screen.getByTestId('calendar-next'));
    expect(tabStops().map((cell) => [cell.dataset.slot, cell.getAttribute('aria-label')])).toEqual([['2026-03-15-10:15', 'Sunday 15 March, 10:15']]);
    fireEvent.click(screen.getByTestId('calendar-view-3day'));
    expect(tabStops().map((cell) => cell.dataset.slot)).toEqual(['2026-03-06-10:15']);
  });
});

describe('navigation', () => {
  it('keeps a start per view and announces every range set, also the same one again', () => {
    show();
    const range = () => screen.getByTestId('calendar-range').textContent;
    const today = () => screen.queryByTestId('calendar-today') !== null;
    fireEvent.click(screen.getByTestId('calendar-next'));
    expect([range(), today()]).toEqual(['Mar 9 – Mar 15, 2026', true]);
    fireEvent.click(screen.getByTestId('calendar-view-3day'));
    expect([range(), today()]).toEqual(['Mar 4 – Mar 6, 2026', false]);
    fireEvent.click(screen.getByTestId('calendar-previous'));
    fireEvent.click(screen.getByTestId('calendar-next'));
    fireEvent.click(screen.getByTestId('calendar-view-week'));
    expect([range(), today()]).toEqual(['Mar 9 – Mar 15, 2026', true]);
    fireEvent.click(screen.getByTestId('calendar-today'));
    expect([range(), today()]).toEqual(['Mar 2 – Mar 8, 2026', false]);
    fireEvent.click(screen.getByTestId('calendar-view-week'));
    expect(ranges()).toEqual([
      [local(2).toString(), 7],
      [local(9).toString(), 7],
      [local(4).toString(), 3],
      [local(1).toString(), 3],
      [local(4).toString(), 3],
      [local(9).toString(), 7],
      [local(2).toString(), 7],
      [local(2).toString(), 7],
    ]);
  });

  it('names its arrows after the step of the view shown', () => {
    show();
    const names = () => [screen.getByTestId('calendar-previous'), screen.getByTestId('calendar-next')].map((arrow) => arrow.getAttribute('aria-label'));
    expect(names()).toEqual(['Previous week', 'Next week']);
    fireEvent.click(screen.getByTestId('calendar-view-3day'));
    expect(names()).toEqual(['Previous 3 days', 'Next 3 days']);
  });

  it('draws the new days when the load of their range has settled, and of quick steps only the last', async () => {
    const loads: Array<() => void> = [];
    on.onRangeChange.mockImplementation(() => new Promise<void>((resolve) => loads.push(resolve)));
    const { update } = show({ sessions: [visit(1, '2026-03-04T09:00')] });
    const firstDay = () => screen.getAllByTestId(/^day-/)[0].dataset.testid;
    fireEvent.click(screen.getByTestId('calendar-next'));
    fireEvent.click(screen.getByTestId('calendar-next'));
    expect([screen.getByTestId('calendar-range').textContent, firstDay()]).toEqual(['Mar 16 – Mar 22, 2026', 'day-2026-03-02']);
    await act(async () => loads[1]());
    expect(firstDay()).toBe('day-2026-03-02');
    update({ sessions: [visit(2, '2026-03-17T09:00')] });
    await act(async () => loads[2]());
    expect([firstDay(), chip('2026-03-17-09:00').textContent]).toEqual(['day-2026-03-16', 'Patient 2']);
    expect(ranges()).toEqual([
      [local(2).toString(), 7],
      [local(9).toString(), 7],
      [local(16).toString(), 7],
    ]);
  });

  it('starts on the week of a given date and ignores a later one', () => {
    const { update } = show({ initialDate: local(1, 12, 0, 4) });
    expect(screen.getByTestId('calendar-range').textContent).toBe('Mar 30 – Apr 5, 2026');
    update({ initialDate: local(1) });
    expect(screen.getByTestId('calendar-range').textContent).toBe('Mar 30 – Apr 5, 2026');
    expect(ranges()).toEqual([[local(30).toString(), 7]]);
  });
});

describe('the narrow layout', () => {
  it('marks the calendar narrow while it measures at most 733 px, and stops measuring when removed', () => {
    const observers: Array<{ report: (width: number) => void; disconnected: boolean }> = [];
    vi.stubGlobal(
      'ResizeObserver',
      class {
        entry = { report: (_width: number) => {}, disconnected: false };
        constructor(callback: (entries: Array<{ contentRect: { width: number } }>) => void) {
          this.entry.report = (width) => callback([{ contentRect: { width } }]);
          observers.push(this.entry);
        }
        observe() {}
        disconnect() {
          this.entry.disconnected = true;
        }
      },
    );
    try {
      const { unmount } = show();
      const calendar = screen.getByTestId('schedule-calendar');
      const marks = [1000, 733, 734, 600].map((width) => {
        act(() => observers[0].report(width));
        return calendar.hasAttribute('data-narrow');
      });
      expect(marks).toEqual([false, true, false, true]);
      unmount();
      expect(observers.filter((observer) => !observer.disconnected)).toEqual([]);
    } finally {
      vi.unstubAllGlobals();
    }
  });
});

describe('the upcoming sidebar', () => {
  const many = (n: number) => Array.from({ length: n }, (_, i) => visit(i + 1, `2026-03-${String(6 + (i % 20)).padStart(2, '0')}T11:00`));

  function scrollList(scrollTop: number) {
    const list = screen.getByTestId('upcoming-list');
    Object.defineProperty(list, 'scrollHeight', { configurable: true, value: 1000 });
    Object.defineProperty(list, 'clientHeight', { configurable: true, value: 300 });
    list.scrollTop = scrollTop;
    fireEvent.scroll(list);
  }

  it('lists the visits it is given and hands a clicked one over', () => {
    const early = visit(9, '2026-03-06T06:30');
    show({ sessions: [early], upcoming: [early], upcomingTotal: 1 });
    expect(screen.queryAllByTestId(/^chip-/)).toEqual([]);
    expect(screen.getByTestId('upcoming-item').textContent).toBe('Patient 9Mar 6, 2026 · 06:30');
    expect(screen.getByTestId('upcoming-count').textContent).toBe('1');
    expect(screen.getByTestId('calendar-total').textContent).toBe('1 scheduled');
    fireEvent.click(screen.getByTestId('upcoming-item'));
    expect(on.onUpcomingItemClick.mock.calls).toEqual([[early]]);
  });

  it.each([
    ['empty', false, ['upcoming-empty']],
    ['loading', true, ['upcoming-loading']],
  ])('shows only its %s state without visits', (_name, loading, shown) => {
    show({ upcomingLoading: loading });
    const present = ['upcoming-empty', 'upcoming-loading', 'upcoming-count', 'calendar-total', 'upcoming-item'].filter(
      (id) => screen.queryByTestId(id) !== null,
    );
    expect(present).toEqual(shown);
  });

  it('asks for more near the end of the list only while more exist and none is loading', () => {
    const { update } = show({ upcoming: many(20), upcomingTotal: 35 });
    scrollList(600);
    expect(on.onLoadMoreUpcoming).not.toHaveBeenCalled();
    scrollList(660);
    expect(on.onLoadMoreUpcoming).toHaveBeenCalledTimes(1);
    update({ upcoming: many(20), upcomingTotal: 35, upcomingLoading: true });
    scrollList(700);
    update({ upcoming: many(35), upcomingTotal: 35 });
    scrollList(700);
    expect(on.onLoadMoreUpcoming).toHaveBeenCalledTimes(1);
  });
});
