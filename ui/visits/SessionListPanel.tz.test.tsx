// @vitest-environment jsdom
// Run in UTC and in Europe/Tirane (one hour ahead of UTC in March).
import { cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it, vi } from 'vitest';
import type { Session } from '../data';
import { renderInTheme } from '../shell/testing/render';
import { SessionListPanel } from './SessionListPanel';
import { sessionFixture } from '../data/testing/sessionFixture';

afterEach(cleanup);

function visit(id: number, extra: Partial<Session>): Session {
  return sessionFixture(id, { createdAt: '2026-03-05 08:00:00', ...extra });
}

const onSessionClick = vi.fn();
function show(sessions: Session[]) {
  renderInTheme(
    <SessionListPanel
      title="Today's appointments"
      emptyLabel="No appointments for today"
      sessions={sessions}
      statusLabel={(code) => `<${code}>`}
      endedAtLabel={(time) => `Ended ${time}`}
      onSessionClick={onSessionClick}
    />,
  );
  return screen.queryAllByTestId('session-row');
}

/** The name a screen reader reads for a row, without its spaces (the test's page has no layout to
 *  space its parts). */
function readName(row: HTMLElement): string {
  let name = '';
  screen.getAllByRole('button', {
    name: (accessibleName, element) => {
      if (element === row) name = accessibleName;
      return element === row;
    },
  });
  return name.replace(/\s+/g, '');
}

// 09:15 UTC on 5 March, as the computer's clock reads it.
const localEnd = `${String(9 - new Date(Date.UTC(2026, 2, 5, 9, 15)).getTimezoneOffset() / 60).padStart(2, '0')}:15`;

describe('the visit list panel', () => {
  it.each([
    ['a walk-in under way', { status: 'active' }, 'Patient 1<active>', 'active', 'rgb(254, 243, 199)'],
    ['a booking not yet begun', { scheduledAt: '2026-03-05T09:30' }, '09:30 · Patient 1<scheduled>', 'scheduled', 'rgb(220, 252, 231)'],
    [
      'a visit finished by hand (ISO with "Z")',
      { scheduledAt: '2026-03-05T09:30', status: 'active', endedAt: '2026-03-05T09:15:00.000Z' },
      `09:30 · Patient 1 · Ended ${localEnd}<ended>`,
      'ended',
      'rgb(224, 231, 255)',
    ],
    [
      'a visit ended when another started (database stamp)',
      { scheduledAt: '2026-03-05T09:30', status: 'active', endedAt: '2026-03-05 09:15:00' },
      `09:30 · Patient 1 · Ended ${localEnd}<ended>`,
      'ended',
      'rgb(224, 231, 255)',
    ],
    ['a cancelled booking', { scheduledAt: '2026-03-05T11:00', status: 'cancelled' }, '11:00 · Patient 1<cancelled>', 'cancelled', 'rgb(254, 226, 226)'],
    ['an unknown status', { scheduledAt: '2026-03-05T11:00', status: 'waiting' }, '11:00 · Patient 1<waiting>', 'waiting', 'rgb(220, 252, 231)'],
  ])('shows %s', (_name, extra, text, code, background) => {
    const [row] = show([visit(1, extra)]);
    expect(row.textContent).toBe(text);
    // Read as it shows: the time, the patient, the end and the status, in that order.
    expect(readName(row)).toBe(text.replace(/\s+/g, ''));
    const pill = screen.getByTestId('session-status');
    expect(pill.dataset.status).toBe(code);
    expect(pill.style.background).toBe(background);
  });

  it('shows only the title and the empty text without visits', () => {
    expect(show([])).toEqual([]);
    expect(screen.getByTestId('session-list-panel').textContent).toBe("Today's appointmentsNo appointments for today");
  });

  it('keeps the given order, names each row and hands the clicked or activated visit over', () => {
    onSessionClick.mockClear();
    const visits = [visit(2, { scheduledAt: '2026-03-05T11:00' }), visit(1, {})];
    const rows = show(visits);
    expect(rows.map(readName)).toEqual(['11:00·Patient2<scheduled>', 'Patient1<scheduled>']);
    expect(rows.every((row) => row.tagName === 'BUTTON' && row.getAttribute('type') === 'button')).toBe(true);
    fireEvent.click(rows[1]);
    fireEvent.click(rows[0]);
    expect(onSessionClick.mock.calls.map(([session]) => session.id)).toEqual([1, 2]);
  });
});
