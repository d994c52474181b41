// @vitest-environment jsdom
// Run in UTC and in Europe/Tirane (one hour ahead of UTC in March, two after the last Sunday).
import { cleanup, screen, waitFor } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import type { Session } from '../data';
import { sessionFixture } from '../data/testing/sessionFixture';
import { renderInTheme } from '../shell/testing/render';
import { PastVisits } from './PastVisits';

const store = vi.hoisted(() => ({ visits: [] as Session[] }));

vi.mock('../data', async (original) => ({
  ...(await original<typeof import('../data')>()),
  getSessionsCount: async () => store.visits.length,
  getSessionsPage: async () => store.visits,
}));

afterEach(cleanup);

it.each([
  ['ISO text with "Z"', '2026-03-05T23:30:00.000Z', Date.UTC(2026, 2, 5, 23, 30)],
  ['the database stamp', '2026-03-05 23:30:00', Date.UTC(2026, 2, 5, 23, 30)],
  ['a stamp after the clocks went forward', '2026-03-29 01:15:00', Date.UTC(2026, 2, 29, 1, 15)],
])('shows an end given as %s as that UTC instant in local time', async (_form, endedAt, utc) => {
  store.visits = [sessionFixture(1, { status: 'active', endedAt })];
  renderInTheme(<PastVisits onOpenSession={() => undefined} />, { strict: false });
  await waitFor(() => expect(screen.getByTestId('past-visit-ended').textContent).toBe(new Date(utc).toLocaleString()));
});
