import { describe, expect, it } from 'vitest';
import { sectionsWithVisitSection } from './api/pages';
import { INITIAL_SHELL_STATE, shellReducer, type ShellAction, type ShellState } from './shellState';
import { splitPrefillName } from './splitPrefillName';

function run(actions: ShellAction[], from: ShellState = INITIAL_SHELL_STATE): ShellState[] {
  const states: ShellState[] = [];
  let state = from;
  for (const action of actions) {
    state = shellReducer(state, action);
    states.push(state);
  }
  return states;
}

const highlighted = (state: ShellState) => sectionsWithVisitSection(state.visitSection)[state.page];

describe('the page state', () => {
  it('goes back from a service form to the visit, then to the schedule it was opened from', () => {
    const [, , atForm] = run([
      { type: 'show', page: 'schedule' },
      { type: 'open-visit', visitId: 5, returnPage: 'schedule' },
      { type: 'open-service-form', serviceId: 11, returnPage: 'session-detail' },
    ]);
    const atVisit = shellReducer(atForm, { type: 'show', page: atForm.serviceReturnPage });
    const atSchedule = shellReducer(atVisit, { type: 'show', page: atVisit.visitReturnPage });
    expect([atForm.page, atVisit.page, atSchedule.page]).toEqual(['session-service-form', 'session-detail', 'schedule']);
  });

  it('highlights home for an opened visit until the visit reports its section, which the form keeps', () => {
    const [detail, ended, form] = run([
      { type: 'open-visit', visitId: 5, returnPage: 'patient-detail' },
      { type: 'visit-section', section: 'past-visits' },
      { type: 'open-service-form', serviceId: 2, returnPage: 'patient-detail' },
    ]);
    expect([highlighted(detail), highlighted(ended), highlighted(form)]).toEqual(['home', 'past-visits', 'past-visits']);
    expect(highlighted(shellReducer(form, { type: 'open-visit', visitId: 6, returnPage: 'schedule' }))).toBe('home');
  });

  it.each([
    ['register', 'patients'],
    ['patient-detail', 'patients'],
    ['about', 'about'],
  ] as const)('highlights %s as %s', (page, item) => {
    expect(highlighted({ ...INITIAL_SHELL_STATE, page })).toBe(item);
  });

  it('forgets a pending booking on add patient and keeps it when the user navigates away', () => {
    const booking = { prefillName: 'Arta', scheduledAt: '2026-03-05T09:30', scheduledServiceId: null, scheduledDurationMinutes: 15 };
    const [waiting, away, added] = run([
      { type: 'booking-needs-patient', booking },
      { type: 'show', page: 'home' },
      { type: 'add-patient' },
    ]);
    expect([waiting.page, waiting.pendingBooking]).toEqual(['register', booking]);
    expect(away.pendingBooking).toEqual(booking);
    expect([added.page, added.pendingBooking]).toEqual(['register', null]);
  });

  it('leaves the state untouched when the page shown is chosen again', () => {
    const state = { ...INITIAL_SHELL_STATE, page: 'reports' as const };
    expect(shellReducer(state, { type: 'show', page: 'reports' })).toBe(state);
  });
});

describe('splitPrefillName', () => {
  it.each([
    ['', { firstName: '', lastName: '' }],
    ['   ', { firstName: '', lastName: '' }],
    ['Arta', { firstName: 'Arta', lastName: '' }],
    ['  Arta   Maria\tHoxha ', { firstName: 'Arta', lastName: 'Maria Hoxha' }],
  ])('splits %j', (text, parts) => {
    expect(splitPrefillName(text)).toEqual(parts);
  });
});
