// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Session } from '../data';
import { sessionFixture } from '../data/testing/sessionFixture';
import { i18n } from '../i18n';
import { gates } from '../shell/testing/heldAnswers';
import { renderInTheme } from '../shell/testing/render';
import { PastVisits } from './PastVisits';

// Ended visits in memory, searched like the data store does (trimmed, either case, the name as
// first and last, or the phone). Each call can be held back or made to fail.
const store = vi.hoisted(() => ({
  visits: [] as Session[],
  failures: 0,
  hold: null as null | ((search: string) => Promise<void> | undefined),
  pages: [] as Array<[number, string]>,
  counts: [] as string[],
  /** Holds back the counts alone while set. */
  countHold: null as null | Promise<void>,
}));

function matching(search: string | null | undefined) {
  const text = (search ?? '').trim().toLowerCase();
  return store.visits.filter(
    (v) => text === '' || [v.patientName, v.phone].some((field) => String(field ?? '').toLowerCase().includes(text)),
  );
}

vi.mock('../data', async (original) => {
  const { answer } = await import('../shell/testing/heldAnswers');
  return {
    ...(await original<typeof import('../data')>()),
    getSessionsCount: async (search?: string | null) => {
      store.counts.push(search ?? '');
      await store.countHold;
      return answer(store, search, () => matching(search).length);
    },
    getSessionsPage: (page: number, size: number, search?: string | null) => {
      store.pages.push([page, search ?? '']);
      return answer(store, search, () => matching(search).slice(page * size, page * size + size));
    },
  };
});

const ended = (id: number, extra: Partial<Session> = {}) =>
  sessionFixture(id, { status: 'active', endedAt: `2026-03-05T09:${String(id % 60).padStart(2, '0')}:00.000Z`, ...extra });

let errors: unknown[][];
const onOpenSession = vi.fn();

beforeEach(async () => {
  store.visits = [];
  store.failures = 0;
  store.hold = null;
  store.pages = [];
  store.counts = [];
  store.countHold = null;
  errors = [];
  onOpenSession.mockReset();
  vi.spyOn(console, 'error').mockImplementation((...args) => void errors.push(args));
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

async function show() {
  renderInTheme(<PastVisits onOpenSession={onOpenSession} />, { strict: false });
  await waitFor(() => expect(screen.queryByTestId('past-visits-loading')).toBeNull());
}

const names = () => screen.queryAllByTestId('past-visit-name').map((cell) => cell.textContent);
const text = (testId: string) => screen.queryByTestId(testId)?.textContent ?? null;
const disabled = (testId: string) => (screen.getByTestId(testId) as HTMLButtonElement).disabled;
const search = (typed: string) => fireEvent.change(screen.getByTestId('past-visits-search'), { target: { value: typed } });

describe('the list states', () => {
  it.each([
    ['no ended visit at all', 0, '', 'No visits recorded yet'],
    ['a first load that fails', 1, '', 'No visits recorded yet'],
    ['a search that matches nobody', 0, 'nobody', 'No visits match your search'],
  ])('shows the empty state and no pager for %s', async (_case, failures, typed, message) => {
    store.visits = [ended(1, { patientName: 'John Smith' })];
    if (typed === '') store.visits = [];
    store.failures = failures;
    await show();
    if (typed !== '') {
      search(typed);
      await waitFor(() => expect(text('past-visits-empty')).toBe(message));
    }
    expect(text('past-visits-empty')).toBe(message);
    expect(text('past-visits-total')).toBe('0 visit(s)');
    expect(screen.queryByTestId('past-visits-pager')).toBeNull();
    expect(errors.map((args) => args[0])).toEqual(failures > 0 ? ['Failed to load sessions:'] : []);
  });

  it.each([
    [20, 'Page 1 of 1', true],
    [21, 'Page 1 of 2', false],
  ])('with %i ended visits reads %j', async (count, label, nextDisabled) => {
    store.visits = Array.from({ length: count }, (_, i) => ended(i + 1));
    await show();
    expect(names()).toHaveLength(20);
    expect(text('past-visits-page')).toBe(label);
    expect(text('past-visits-total')).toBe(`${count} visit(s)`);
    expect(disabled('past-visits-prev')).toBe(true);
    expect(disabled('past-visits-next')).toBe(nextDisabled);
  });

  it('keeps what it showed when a page step fails, and lets the user step again', async () => {
    store.visits = Array.from({ length: 21 }, (_, i) => ended(i + 1));
    await show();
    // A step asks for the page alone (its search's count is known).
    store.failures = 1;
    fireEvent.click(screen.getByTestId('past-visits-next'));
    await waitFor(() => expect(screen.queryByTestId('past-visits-loading')).toBeNull());
    expect(errors).toEqual([['Failed to load sessions:', 'database is locked']]);
    expect(names()).toHaveLength(20);
    expect(text('past-visits-page')).toBe('Page 1 of 2');
    fireEvent.click(screen.getByTestId('past-visits-next'));
    await waitFor(() => expect(text('past-visits-page')).toBe('Page 2 of 2'));
    expect(names()).toEqual(['Patient 21']);
  });
});

describe('paging and searching', () => {
  it('shows "Loading..." with both arrows disabled during a page step, and searches from the first page', async () => {
    store.visits = Array.from({ length: 21 }, (_, i) => ended(i + 1));
    store.visits[20] = ended(21, { patientName: 'John Smith' });
    await show();
    const held = gates(store);
    fireEvent.click(screen.getByTestId('past-visits-next'));
    await waitFor(() => expect(text('past-visits-loading')).toBe('Loading...'));
    expect(screen.queryByTestId('past-visits-list')).toBeNull();
    expect([disabled('past-visits-prev'), disabled('past-visits-next')]).toEqual([true, true]);
    await held.open('');
    await waitFor(() => expect(names()).toEqual(['John Smith']));
    expect(disabled('past-visits-prev')).toBe(false);
    store.hold = null;

    search('patient 2');
    await waitFor(() => expect(text('past-visits-page')).toBe('Page 1 of 1'));
    expect(store.pages.at(-1)).toEqual([0, 'patient 2']);
    expect(names()).toEqual(['Patient 2', 'Patient 20']);
  });

  it('counts once per search: page steps ask for their page alone and keep the total', async () => {
    store.visits = Array.from({ length: 41 }, (_, i) => ended(i + 1));
    await show();
    for (const [button, label] of [
      ['past-visits-next', 'Page 2 of 3'],
      ['past-visits-next', 'Page 3 of 3'],
      ['past-visits-prev', 'Page 2 of 3'],
    ]) {
      fireEvent.click(screen.getByTestId(button));
      await waitFor(() => expect(text('past-visits-page')).toBe(label));
      expect(text('past-visits-total')).toBe('41 visit(s)');
    }
    expect(store.pages).toEqual([[0, ''], [1, ''], [2, ''], [1, '']]);
    expect(store.counts).toEqual(['']);
    search('patient 4');
    await waitFor(() => expect(text('past-visits-total')).toBe('3 visit(s)'));
    expect(store.counts).toEqual(['', 'patient 4']);
  });

  it("shows a search's rows as soon as they come, and its total, with the arrows, once counted", async () => {
    store.visits = [...Array.from({ length: 21 }, (_, i) => ended(i + 1)), ended(22, { patientName: 'John Smith' })];
    await show();
    let count: () => void = () => undefined;
    store.countHold = new Promise<void>((resolve) => (count = resolve));
    search('john');
    await waitFor(() => expect(names()).toEqual(['John Smith']));
    expect(text('past-visits-total')).toBe('');
    expect([disabled('past-visits-prev'), disabled('past-visits-next')]).toEqual([true, true]);
    await act(async () => count());
    await waitFor(() => expect(text('past-visits-total')).toBe('1 visit(s)'));
    expect(text('past-visits-page')).toBe('Page 1 of 1');
    await waitFor(() => expect(screen.queryByTestId('past-visits-search-spinner')).toBeNull());
  });

  it('searches once per pause in typing, turning only the search icon while the list stays', async () => {
    store.visits = [ended(1, { patientName: 'John Smith' }), ended(2, { patientName: 'Mira Leka', phone: '0691234' })];
    await show();
    const held = gates(store);
    search('0');
    search('06');
    search('069');
    await waitFor(() => expect(store.pages).toHaveLength(2));
    expect(store.pages[1]).toEqual([0, '069']);
    await screen.findByTestId('past-visits-search-spinner');
    expect(screen.queryByTestId('past-visits-loading')).toBeNull();
    expect(names()).toEqual(['John Smith', 'Mira Leka']);
    await held.open('069');
    await waitFor(() => expect(names()).toEqual(['Mira Leka']));
    await waitFor(() => expect(screen.queryByTestId('past-visits-search-spinner')).toBeNull());
  });

  it('drops a load answered after a newer one, so the last typed search wins', async () => {
    store.visits = [ended(1, { patientName: 'John Smith' }), ended(2, { patientName: 'Mira Leka' })];
    await show();
    const held = gates(store);
    search('john');
    await waitFor(() => expect(held.has('john')).toBe(true));
    search('mira');
    await waitFor(() => expect(held.has('mira')).toBe(true));
    await held.open('mira');
    await waitFor(() => expect(names()).toEqual(['Mira Leka']));
    await held.open('john');
    await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
    expect(names()).toEqual(['Mira Leka']);
  });
});

describe('a row', () => {
  it('shows the phone before its bullet only when there is one', async () => {
    store.visits = [ended(1, { phone: '0691234' }), ended(2, { phone: '' })];
    await show();
    const [withPhone, without] = screen.getAllByTestId('past-visit-row');
    expect(withPhone.textContent).toMatch(/^Patient 10691234•.+/);
    expect(without.textContent).not.toContain('•');
  });

  it('opens the visit on a click, Enter and Space, taking the keys with their default cancelled', async () => {
    store.visits = [ended(7), ended(8)];
    await show();
    const [first, second] = screen.getAllByTestId('past-visit-row');
    expect(first.tabIndex).toBe(0);
    fireEvent.click(second);
    const enter = fireEvent.keyDown(first, { key: 'Enter' });
    const space = fireEvent.keyDown(second, { key: ' ' });
    const tab = fireEvent.keyDown(first, { key: 'Tab' });
    expect(onOpenSession.mock.calls).toEqual([[8], [7], [8]]);
    // fireEvent answers false when the handler cancelled the default.
    expect([enter, space, tab]).toEqual([false, false, true]);
  });
});
