// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import type { ComponentProps } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PatientSearchHit, Service } from '../data';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { ScheduleVisitDialog } from './ScheduleVisitDialog';
import { rerenderInTheme } from './testing/rerender';

// The register, searched as the data store does (names in either order, phone, number); each
// answer can be held back. The catalogue is read from `services`.
const store = vi.hoisted(() => ({
  patients: [] as PatientSearchHit[],
  searches: [] as string[],
  hold: null as null | ((text: string) => Promise<void>),
  services: [] as Service[],
}));
vi.mock('../data', () => ({
  getServices: async () => [...store.services],
  searchPatients: async (text: string) => {
    store.searches.push(text);
    await store.hold?.(text);
    const needle = text.toLowerCase();
    return store.patients.filter((p) =>
      [`${p.firstName} ${p.lastName}`, `${p.lastName} ${p.firstName}`, p.phone, p.personalNumber].some((field) => field.toLowerCase().includes(needle)),
    );
  },
}));

const john: PatientSearchHit = { id: 1, firstName: 'John', lastName: 'Johnson', phone: '+355 69 111', personalNumber: 'J111' };
const jonida: PatientSearchHit = { id: 2, firstName: 'Jonida', lastName: 'Hoxha', phone: '044 222', personalNumber: 'J222' };
const besa: PatientSearchHit = { id: 3, firstName: 'Besa', lastName: 'Krasniqi', phone: '049 333', personalNumber: 'B333' };
const checkup: Service = { id: 7, name: 'Checkup', icon: 'stethoscope', color: 'gray', price: 20, durationMinutes: 40, captureKind: 'simple' };
const dressing: Service = { id: 8, name: 'Dressing', icon: '', color: '', price: 10, durationMinutes: 20, captureKind: 'simple' };

const sleep = (ms: number) => act(() => new Promise((resolve) => setTimeout(resolve, ms)));
let alerts: string[];
let props: ComponentProps<typeof ScheduleVisitDialog>;
let events: string[];

function show(extra: Partial<typeof props> = {}) {
  props = {
    open: true,
    onOpenChange: vi.fn((open: boolean) => void events.push(`open:${open}`)),
    selectedDate: '2026-03-06',
    selectedTime: '09:15',
    onSchedule: vi.fn(async () => undefined),
    onRegisterNewPatient: vi.fn(() => void events.push('register')),
    ...extra,
  };
  const view = renderInTheme(<ScheduleVisitDialog {...props} />);
  return (next: Partial<typeof props>) => {
    props = { ...props, ...next };
    rerenderInTheme(view, <ScheduleVisitDialog {...props} />);
  };
}

const field = () => screen.getByTestId('schedule-visit-search');
const rows = () => screen.queryAllByTestId('schedule-visit-result');
const type = (text: string) => fireEvent.change(field(), { target: { value: text } });
const key = (name: string) => fireEvent.keyDown(field(), { key: name });
const submit = () => fireEvent.submit(screen.getByTestId('schedule-visit-form'));
const offered = () => [...(screen.getByTestId('schedule-visit-service') as HTMLSelectElement).options].map((option) => option.textContent);
const submitButton = () => screen.getByTestId('schedule-visit-submit') as HTMLButtonElement;

/** Picks a service once this opening's read of the catalogue is in. */
async function pickService(value: string) {
  await waitFor(() => expect(offered()).toContain('Checkup (40 min)'));
  fireEvent.change(screen.getByTestId('schedule-visit-service'), { target: { value } });
}

async function searchFor(text: string) {
  type(text);
  await sleep(300);
}

beforeEach(async () => {
  store.patients = [john, jonida, besa];
  store.searches = [];
  store.hold = null;
  store.services = [checkup];
  alerts = [];
  events = [];
  vi.spyOn(window, 'alert').mockImplementation((message) => void alerts.push(String(message)));
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the patient search', () => {
  it('searches nothing under two characters, and the trimmed text after 250 ms of quiet', async () => {
    // The quiet period is counted on a fake clock: on a loaded machine real pauses of 150 ms can
    // run long enough for the search's own 250 ms to pass within them.
    vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout'] });
    const pass = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
    try {
      show();
      expect(screen.getByTestId('schedule-visit-title').textContent).toBe('New visit — 2026-03-06 09:15');
      type('j');
      await pass(300);
      expect([store.searches, rows()]).toEqual([[], []]);
      type(' jo');
      await pass(100);
      type(' jo ');
      await pass(249);
      expect(store.searches).toEqual([]);
      await pass(1);
      expect(store.searches).toEqual(['jo']);
      expect(rows().map((row) => row.textContent)).toEqual(['John Johnson+355 69 111 · J111', 'Jonida Hoxha044 222 · J222']);
      expect([...rows()[0].querySelectorAll('mark')].map((mark) => mark.textContent)).toEqual(['Jo', 'Jo']);
      type(' b');
      await pass(300);
      expect(rows()).toEqual([]);
    } finally {
      vi.useRealTimers();
    }
  });

  it('shows the answer of the last search only', async () => {
    let release: () => void = () => undefined;
    store.hold = (text) => (text === 'jo' ? new Promise<void>((resolve) => (release = resolve)) : Promise.resolve());
    show();
    await searchFor('jo');
    await searchFor('bes');
    expect(rows().map((row) => row.textContent)).toEqual(['Besa Krasniqi049 333 · B333']);
    await act(async () => release());
    expect(rows()).toHaveLength(1);
  });

  it('moves the highlight with the arrows, links on Enter without submitting, and Escape closes the list', async () => {
    show();
    await searchFor('jo');
    const highlighted = () => rows().findIndex((row) => row.getAttribute('aria-selected') === 'true');
    key('ArrowUp');
    expect(highlighted()).toBe(0);
    key('ArrowDown');
    key('ArrowDown');
    expect(highlighted()).toBe(1);
    key('ArrowUp');
    key('ArrowUp');
    expect(highlighted()).toBe(0);
    key('Escape');
    expect(rows()).toEqual([]);
    // The dialog and the typed text stay.
    expect(props.onOpenChange).not.toHaveBeenCalled();
    expect((field() as HTMLInputElement).value).toBe('jo');
    fireEvent.focus(field());
    expect(highlighted()).toBe(-1);
    key('ArrowDown');
    const enter = fireEvent.keyDown(field(), { key: 'Enter' });
    expect(enter).toBe(false); // the form is not submitted
    expect(screen.getByTestId('schedule-visit-linked').textContent).toContain('John Johnson');
    expect(props.onSchedule).not.toHaveBeenCalled();
    expect(screen.queryByTestId('schedule-visit-search')).toBeNull();
  });

  it('links the row that two keys pressed before a redraw reach', async () => {
    show();
    await searchFor('jo');
    act(() => {
      key('ArrowDown');
      key('ArrowDown');
      key('Enter');
    });
    expect(screen.getByTestId('schedule-visit-linked').textContent).toContain('Jonida Hoxha');
  });

  it('links a patient on the mouse press, and a press outside closes the list', async () => {
    show();
    await searchFor('jo');
    fireEvent.mouseDown(document.body);
    expect(rows()).toEqual([]);
    fireEvent.focus(field());
    fireEvent.mouseDown(rows()[1]);
    expect(screen.getByTestId('schedule-visit-linked').textContent).toContain('Jonida Hoxha');
  });
});

describe('booking', () => {
  it('needs a linked patient', async () => {
    show();
    expect((screen.getByTestId('schedule-visit-submit') as HTMLButtonElement).disabled).toBe(true);
    submit();
    await sleep(0);
    expect(props.onSchedule).not.toHaveBeenCalled();
  });

  it.each([
    ['no service', '', '09:15 – 09:30', null, 15],
    ['a 40-minute service', '7', '09:15 – 09:55', 7, 40],
  ])('with %s books the slot for its length', async (_name, value, range, serviceId, minutes) => {
    show({ initialPatient: besa });
    await pickService(value);
    expect(screen.getByTestId('schedule-visit-range').textContent).toBe(range);
    submit();
    await waitFor(() => expect(events).toEqual(['open:false']));
    expect(props.onSchedule).toHaveBeenCalledWith({ patientId: 3, phone: '049 333', scheduledServiceId: serviceId, scheduledDurationMinutes: minutes });
  });

  it('books another patient linked after the initial one was dismissed by the named unlink button', async () => {
    show({ initialPatient: besa });
    fireEvent.click(screen.getByRole('button', { name: 'Unlink patient' }));
    await searchFor('jonida');
    fireEvent.mouseDown(rows()[0]);
    submit();
    await waitFor(() => expect(props.onSchedule).toHaveBeenCalledWith(expect.objectContaining({ patientId: 2, phone: '044 222' })));
  });

  it('keeps the dialog with its entries after a failed booking, and shows the busy text meanwhile', async () => {
    let fail: (error: unknown) => void = () => undefined;
    show({ initialPatient: besa, onSchedule: vi.fn(() => new Promise<void>((_resolve, reject) => (fail = reject))) });
    await pickService('7');
    submit();
    const button = screen.getByTestId('schedule-visit-submit') as HTMLButtonElement;
    await waitFor(() => expect(button.textContent).toBe('Scheduling...'));
    expect(button.disabled).toBe(true);
    submit();
    await act(async () => fail('database is locked'));
    expect(alerts).toEqual(['Failed to schedule visit. Please try again.']);
    expect(events).toEqual([]);
    expect([button.textContent, button.disabled]).toEqual(['Schedule', false]);
    expect(screen.getByTestId('schedule-visit-linked').textContent).toContain('Besa Krasniqi');
    expect((screen.getByTestId('schedule-visit-service') as HTMLSelectElement).value).toBe('7');
    expect(props.onSchedule).toHaveBeenCalledTimes(1);
  });

  it('keeps Schedule held after a booking while the dialog closes, and gives it back at the next opening', async () => {
    const update = show({ initialPatient: besa });
    submit();
    await waitFor(() => expect(events).toEqual(['open:false']));
    // The owner has not closed it yet: the dialog still shows, as while it fades out.
    submit();
    fireEvent.click(submitButton());
    await sleep(0);
    expect(props.onSchedule).toHaveBeenCalledTimes(1);
    expect([submitButton().textContent, submitButton().disabled]).toEqual(['Scheduling...', true]);
    update({ open: false });
    update({ open: true });
    expect([submitButton().textContent, submitButton().disabled]).toEqual(['Schedule', false]);
    submit();
    await waitFor(() => expect(props.onSchedule).toHaveBeenCalledTimes(2));
  });

  it.each([
    ['nothing typed', '', ''],
    ['a name with spaces', '  Ana  Maria Gashi ', '  Ana  Maria Gashi '],
  ])('hands a pending booking over with %s, after closing', async (_name, typed, prefillName) => {
    show();
    await pickService('7');
    if (typed) type(typed);
    fireEvent.click(screen.getByTestId('schedule-visit-register'));
    expect(events).toEqual(['open:false', 'register']);
    expect(props.onRegisterNewPatient).toHaveBeenCalledWith({ prefillName, scheduledAt: '2026-03-06T09:15', scheduledServiceId: 7, scheduledDurationMinutes: 40 });
  });
});

describe('resetting', () => {
  it('starts afresh at each opening and each change of the slot', async () => {
    const update = show({ initialPatient: besa });
    fireEvent.click(screen.getByTestId('schedule-visit-unlink'));
    await pickService('7');
    await searchFor('jo');
    expect(rows()).toHaveLength(2);
    update({ selectedTime: '10:30' });
    expect(screen.getByTestId('schedule-visit-linked').textContent).toContain('Besa');
    expect(screen.getByTestId('schedule-visit-range').textContent).toBe('10:30 – 10:45');
    fireEvent.click(screen.getByTestId('schedule-visit-unlink'));
    expect([(field() as HTMLInputElement).value, rows()]).toEqual(['', []]);
    type('jonida');
    update({ open: false });
    update({ open: true, initialPatient: undefined });
    await sleep(300);
    expect(store.searches).toEqual(['jo']);
    expect([(field() as HTMLInputElement).value, rows()]).toEqual(['', []]);
  });
});

describe('the catalogue', () => {
  it('is read at every opening, so that a service taken out or added meanwhile shows as it now is', async () => {
    const update = show();
    await waitFor(() => expect(offered()).toEqual(['No service', 'Checkup (40 min)']));
    update({ open: false });
    store.services = [dressing];
    update({ open: true });
    await waitFor(() => expect(offered()).toEqual(['No service', 'Dressing (20 min)']));
  });
});
