// @vitest-environment jsdom
import { cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeAll, describe, expect, it, vi } from 'vitest';
import { sessionFixture } from '../data/testing/sessionFixture';
import { changeLanguage } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { UpcomingVisitsCard } from './UpcomingVisitsCard';

const visits = [7, 8].map((id) => sessionFixture(id, { status: 'scheduled', scheduledAt: `2026-03-1${id - 6}T10:00`, scheduledDurationMinutes: 30 }));

beforeAll(async () => {
  await changeLanguage('en');
});
afterEach(cleanup);

describe('a booking of the record', () => {
  it('opens on a click on its row and on Enter or Space on its button, which holds no other button', () => {
    const onOpen = vi.fn();
    const onCancel = vi.fn();
    renderInTheme(<UpcomingVisitsCard visits={visits} onOpen={onOpen} onCancel={onCancel} />);
    const [first, second] = screen.getAllByTestId('upcoming-visit-open');
    expect([first.getAttribute('role'), first.tabIndex, first.textContent]).toEqual(['button', 0, '10:00 – 10:30Mar 11, 2026Scheduled']);
    expect(first.querySelector('button, [tabindex]')).toBeNull();
    fireEvent.click(screen.getAllByTestId('upcoming-visit-row')[1]);
    const taken = [fireEvent.keyDown(first, { key: 'Enter' }), fireEvent.keyDown(second, { key: ' ' }), fireEvent.keyDown(first, { key: 'a' })];
    expect(onOpen.mock.calls).toEqual([[8], [7], [8]]);
    expect(taken).toEqual([false, false, true]);
  });

  it('is cancelled, not opened, from its cancel button', () => {
    const onOpen = vi.fn();
    const onCancel = vi.fn();
    renderInTheme(<UpcomingVisitsCard visits={visits} onOpen={onOpen} onCancel={onCancel} />);
    const cancel = screen.getAllByTestId('upcoming-visit-cancel')[0];
    fireEvent.click(cancel);
    fireEvent.keyDown(cancel, { key: 'Enter' });
    expect([onCancel.mock.calls, onOpen.mock.calls]).toEqual([[[7]], []]);
  });
});
