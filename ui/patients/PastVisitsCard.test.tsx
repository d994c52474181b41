// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import type { Session } from '../data';
import { changeLanguage } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { PastVisitsCard } from './PastVisitsCard';

/** An observer that reports its elements in view when the test says so. */
const observers: Array<(entries: Array<{ isIntersecting: boolean }>) => void> = [];
class FakeIntersectionObserver {
  constructor(private readonly report: (entries: Array<{ isIntersecting: boolean }>) => void) {}
  observe() {
    observers.push(this.report);
  }
  disconnect() {
    observers.splice(observers.indexOf(this.report), 1);
  }
}

const visits: Session[] = Array.from({ length: 100 }, (_, i) => ({
  id: i + 1,
  patientId: 1,
  patientSyncId: null,
  patientName: 'John Smith',
  phone: null,
  status: 'active',
  scheduledAt: null,
  scheduledServiceId: null,
  scheduledDurationMinutes: null,
  startedAt: '2026-03-04T10:00:00.000Z',
  endedAt: '2026-03-04T10:30:00.000Z',
  assignedUser: null,
  createdAt: '2026-03-04 10:00:00',
}));

beforeAll(async () => {
  await changeLanguage('en');
});

afterEach(() => {
  cleanup();
  vi.unstubAllGlobals();
});

describe('a long list of past visits', () => {
  it('draws the first rows, then more each time the end of the list comes near the view, up to every row', () => {
    vi.stubGlobal('IntersectionObserver', FakeIntersectionObserver);
    renderInTheme(<PastVisitsCard visits={visits} onOpen={() => undefined} />);
    const rows = () => screen.queryAllByTestId('past-visit-row').length;
    expect(rows()).toBe(20);
    expect(screen.getByTestId('past-visits-badge').textContent).toBe('100');
    act(() => observers.at(-1)!([{ isIntersecting: false }]));
    expect(rows()).toBe(20);
    act(() => observers.at(-1)!([{ isIntersecting: true }]));
    expect(rows()).toBe(70);
    act(() => observers.at(-1)!([{ isIntersecting: true }]));
    expect(rows()).toBe(100);
    expect(observers).toHaveLength(0);
  });

  it('draws every row where the view cannot be observed', () => {
    vi.stubGlobal('IntersectionObserver', undefined);
    renderInTheme(<PastVisitsCard visits={visits} onOpen={() => undefined} />);
    expect(screen.queryAllByTestId('past-visit-row')).toHaveLength(100);
  });
});

describe('a row', () => {
  it('is a button in the Tab order that opens its visit on a click, Enter and Space, with their default cancelled', () => {
    vi.stubGlobal('IntersectionObserver', undefined);
    const onOpen = vi.fn();
    renderInTheme(<PastVisitsCard visits={visits.slice(0, 2)} onOpen={onOpen} />);
    const [first, second] = screen.getAllByTestId('past-visit-row');
    expect([first, second].map((row) => [row.getAttribute('role'), row.tabIndex])).toEqual([
      ['button', 0],
      ['button', 0],
    ]);
    fireEvent.click(second);
    const taken = [fireEvent.keyDown(first, { key: 'Enter' }), fireEvent.keyDown(second, { key: ' ' }), fireEvent.keyDown(first, { key: 'Tab' })];
    expect(onOpen.mock.calls).toEqual([[2], [1], [2]]);
    // fireEvent answers false when the handler cancelled the default.
    expect(taken).toEqual([false, false, true]);
  });
});
