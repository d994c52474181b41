// @vitest-environment jsdom
import { cleanup, screen } from '@testing-library/react';
import userEvent from '@testing-library/user-event';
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

function show() {
  const on = { onOpen: vi.fn(), onCancel: vi.fn() };
  renderInTheme(<UpcomingVisitsCard visits={visits} {...on} />);
  return on;
}

describe('a booking of the record', () => {
  it('is a button in the Tab order, named by what it shows, before its cancel button; Enter and Space open it', async () => {
    const user = userEvent.setup();
    const { onOpen, onCancel } = show();
    const openers = screen.getAllByTestId('upcoming-visit-open');
    const cancels = screen.getAllByTestId('upcoming-visit-cancel');
    expect(openers.map((opener) => [opener.tagName, opener.getAttribute('type')])).toEqual([['BUTTON', 'button'], ['BUTTON', 'button']]);
    expect(screen.getByRole('button', { name: '10:00 – 10:30 Mar 11, 2026 Scheduled' })).toBe(openers[0]);
    expect(openers.map((opener) => opener.querySelector('button, a, input, [tabindex]'))).toEqual([null, null]);

    const stops: (Element | null)[] = [];
    for (let i = 0; i < 4; i += 1) {
      await user.tab();
      stops.push(document.activeElement);
    }
    expect(stops).toEqual([openers[0], cancels[0], openers[1], cancels[1]]);
    openers[0].focus();
    await user.keyboard('{Enter}');
    openers[1].focus();
    await user.keyboard(' ');
    await user.keyboard('a');
    expect([onOpen.mock.calls, onCancel.mock.calls]).toEqual([[[7], [8]], []]);
  });

  it('opens on a click anywhere on its row but its cancel button, once', async () => {
    const user = userEvent.setup();
    const { onOpen, onCancel } = show();
    await user.click(screen.getAllByTestId('upcoming-visit-row')[0]);
    await user.click(screen.getAllByTestId('upcoming-visit-open')[1]);
    await user.click(screen.getAllByText('Scheduled')[0]);
    expect([onOpen.mock.calls, onCancel.mock.calls]).toEqual([[[7], [8], [7]], []]);
  });

  it('is cancelled, not opened, from its cancel button by a click or Enter', async () => {
    const user = userEvent.setup();
    const { onOpen, onCancel } = show();
    const cancel = screen.getAllByTestId('upcoming-visit-cancel')[0];
    await user.click(cancel);
    cancel.focus();
    await user.keyboard('{Enter}');
    expect([onCancel.mock.calls, onOpen.mock.calls]).toEqual([[[7], [7]], []]);
  });
});
