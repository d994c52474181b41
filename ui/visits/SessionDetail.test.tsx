// @vitest-environment jsdom
// The visit screen on a fake data store, at Thursday 5 March 2026, 10:05 local time.
import { MantineProvider } from '@mantine/core';
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Session, SessionService } from '../data';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { SessionDetail } from './SessionDetail';
import { sessionFixture } from '../data/testing/sessionFixture';
import { sessionServiceFixture } from '../data/testing/sessionServiceFixture';

const store = vi.hoisted(() => ({
  visits: new Map<number, Session>(),
  items: new Map<number, SessionService[]>(),
  personalNumber: 'A444' as string | null,
  calls: [] as string[],
  /** Reads fail from now on. */
  readsFail: false,
  endFails: false,
  deleteFails: false,
  printFails: false,
  /** While set, the reads of a visit wait for it to be called. */
  gates: new Map<number, Promise<void>>(),
  /** While set, the writes and prints wait for it. */
  hold: null as Promise<void> | null,
  invoices: [] as unknown[],
  prints: [] as unknown[],
}));

async function read<T>(id: number, name: string, value: () => T): Promise<T> {
  store.calls.push(`${name} ${id}`);
  await store.gates.get(id);
  if (store.readsFail) throw new Error('disk I/O error');
  return value();
}
async function write(name: string, fails: boolean, work: () => void): Promise<void> {
  store.calls.push(name);
  await store.hold;
  if (fails) throw new Error('database is locked');
  work();
}

vi.mock('../data', async (original) => ({
  parseInstant: (await original<typeof import('../data')>()).parseInstant,
  getSessionById: (id: number) => read(id, 'visit', () => store.visits.get(id) ?? null),
  getSessionServices: (id: number) => read(id, 'items', () => store.items.get(id) ?? []),
  getSessionCharges: (id: number) => read(id, 'charges', () => (store.items.get(id) ?? []).reduce((sum, item) => sum + (item.price ?? 0), 0)),
  getPatientById: async (id: number) => ({ id, personalNumber: store.personalNumber }),
  endSession: (id: number) => write(`end ${id}`, store.endFails, () => void (store.visits.get(id)!.endedAt = '2026-03-05T09:30:00.000Z')),
  deleteSessionService: (id: number) =>
    write(`delete ${id}`, store.deleteFails, () => {
      for (const [visitId, items] of store.items) store.items.set(visitId, items.filter((item) => item.id !== id));
    }),
  getServices: async () => [{ id: 5, name: 'Konsultë', icon: 'clipboardPulse', color: 'blue', price: 0, durationMinutes: 15, captureKind: 'consultation' }],
  addSessionService: async (input: { sessionId: number; name: string }) => {
    store.calls.push(`add ${input.sessionId} ${input.name}`);
    return 77;
  },
}));
vi.mock('../shell/api/analytics', () => ({ trackEvent: async (name: string) => void store.calls.push(`track ${name}`) }));
vi.mock('../documents/printInvoice', () => ({
  printInvoice: async (request: unknown) => {
    store.invoices.push(request);
    await store.hold;
    if (store.printFails) throw new Error('fs.write_file failed');
  },
}));
vi.mock('../documents/printVisit', () => ({
  printVisit: async (visit: unknown, item: unknown) => {
    store.prints.push([visit, item]);
    await store.hold;
    if (store.printFails) throw new Error('fs.write_file failed');
  },
}));

function visit(id: number, extra: Partial<Session> = {}): Session {
  return sessionFixture(id, {
    phone: '044 123',
    status: 'active',
    startedAt: '2026-03-05T08:15:00.000Z',
    assignedUser: 'Dr. Hoxha',
    createdAt: '2026-03-05 08:00:00',
    ...extra,
  });
}
function item(id: number, extra: Partial<SessionService> = {}): SessionService {
  return sessionServiceFixture(id, { createdAt: '2026-03-05 08:20:00', updatedAt: '2026-03-05 08:20:00', ...extra });
}

let shell: string[];
function element(sessionId: number) {
  return (
    <SessionDetail
      sessionId={sessionId}
      onBack={() => shell.push('back')}
      onOpenService={(id) => shell.push(`service ${id}`)}
      onOpenSubject={(id) => shell.push(`patient ${id}`)}
      onNavSectionChange={(section) => shell.push(`section ${section}`)}
    />
  );
}
function show(sessionId = 1) {
  const view = renderInTheme(element(sessionId), { strict: false });
  return { showVisit: (id: number) => view.rerender(<MantineProvider>{element(id)}</MantineProvider>) };
}
const shown = () => screen.findByTestId('session-detail');
const click = (id: string) => fireEvent.click(screen.getByTestId(id));
const has = (id: string) => screen.queryByTestId(id) !== null;
const disabled = (id: string) => (screen.getByTestId(id) as HTMLButtonElement).disabled;
const names = () => screen.queryAllByTestId('service-item-name').map((name) => name.textContent);
function held(): () => void {
  let release = () => undefined as void;
  store.hold = new Promise<void>((resolve) => (release = resolve));
  return () => {
    store.hold = null;
    release();
  };
}

beforeEach(async () => {
  vi.useFakeTimers({ now: new Date(2026, 2, 5, 10, 5), toFake: ['Date'] });
  store.visits = new Map([[1, visit(1)]]);
  store.items = new Map([[1, [item(1), item(2, { status: 'draft', price: 0 })]]]);
  store.personalNumber = 'A444';
  store.calls = [];
  store.readsFail = false;
  store.endFails = false;
  store.deleteFails = false;
  store.printFails = false;
  store.gates = new Map();
  store.hold = null;
  store.invoices = [];
  store.prints = [];
  shell = [];
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('loading a visit', () => {
  it('reads the visit, its services and its total, then names the open visit home', async () => {
    show();
    expect(has('session-detail-loading')).toBe(true);
    await shown();
    expect(store.calls).toEqual(['visit 1', 'items 1', 'charges 1']);
    expect(shell).toEqual(['section home']);
    expect(screen.getByTestId('visit-patient').textContent).toBe('Patient 1');
    expect(screen.getByTestId('visit-status').textContent).toBe('In clinic');
    const started = new Date(Date.UTC(2026, 2, 5, 8, 15)).toLocaleString();
    expect(screen.getByTestId('visit-times').textContent).toBe(`044 123·Started ${started}`);
    expect(screen.getByTestId('visit-total').textContent).toBe('Total: €10');
    expect(names()).toEqual(['Service 1', 'Service 2']);
    expect(['visit-add-service', 'visit-invoice', 'visit-finish'].map(has)).toEqual([true, true, true]);
  });

  it('shows only the not-found text for an unknown visit', async () => {
    show(9);
    expect((await screen.findByTestId('session-not-found')).textContent).toBe('Session not found.');
    expect(has('visit-header')).toBe(false);
    expect(has('visit-add-service')).toBe(false);
    expect(shell).toEqual(['section home']);
  });

  it('offers only opening, printing and the invoice for an ended visit, under past visits', async () => {
    store.visits.set(1, visit(1, { endedAt: '2026-03-05T09:30:00.000Z' }));
    store.items.set(1, [item(1, { kind: 'consultation', formData: '{"assessment":"Otitis"}' })]);
    show();
    await shown();
    expect(shell).toEqual(['section past-visits']);
    expect(screen.getByTestId('visit-status').textContent).toBe('Finished');
    expect(screen.getByTestId('visit-times').textContent).toContain(`·Ended ${new Date(Date.UTC(2026, 2, 5, 9, 30)).toLocaleString()}`);
    expect(['visit-add-service', 'visit-finish', 'visit-item-remove'].map(has)).toEqual([false, false, false]);
    expect(['visit-invoice', 'visit-item-print', 'visit-item-open'].map(has)).toEqual([true, true, true]);
  });

  it('keeps a cancelled visit without an end open, in the success colour', async () => {
    store.visits.set(1, visit(1, { status: 'cancelled', startedAt: null, phone: null }));
    store.items.set(1, []);
    show();
    await shown();
    const badge = screen.getByTestId('visit-status');
    expect(badge.textContent).toBe('Cancelled');
    expect(badge.getAttribute('style')).toContain('green');
    expect(screen.getByTestId('visit-times').textContent).toBe('');
    expect(screen.getByTestId('visit-total').textContent).toBe('Total: €0');
    expect(screen.getByTestId('visit-empty').textContent).toBe('No services added yet.');
    expect(['visit-add-service', 'visit-finish', 'visit-invoice'].map(has)).toEqual([true, true, false]);
  });

  it('drops the answer for a visit no longer shown', async () => {
    store.visits.set(2, visit(2));
    store.items.set(2, [item(5, { sessionId: 2 })]);
    let openFirst = () => undefined as void;
    store.gates.set(1, new Promise<void>((resolve) => (openFirst = resolve)));
    const view = show(1);
    view.showVisit(2);
    await waitFor(() => expect(screen.getByTestId('visit-patient').textContent).toBe('Patient 2'));
    await act(async () => openFirst());
    expect(screen.getByTestId('visit-patient').textContent).toBe('Patient 2');
    expect(names()).toEqual(['Service 5']);
    expect(shell).toEqual(['section home']);
  });

  it('writes rounded amounts and hides a price of 0 while counting it', async () => {
    store.items.set(1, [item(1, { price: 10.1 }), item(2, { price: 0 }), item(3, { price: 20.2 })]);
    show();
    await shown();
    expect(screen.getByTestId('visit-total').textContent).toBe('Total: €30.3');
    expect(screen.getAllByTestId('visit-item-price').map((price) => price.textContent)).toEqual(['€10.1', '€20.2']);
  });

  it('shows each service with its badges, summary and buttons', async () => {
    store.items.set(1, [
      item(1, { kind: 'consultation', status: 'draft', formData: '{"subjective":"Cough"}' }),
      item(2, { kind: 'consultation', formData: '{"assessment":"Otitis","subjective":"Ear ache"}' }),
      item(3, { kind: 'pediatric', formData: '{"notes":"Eats well"}' }),
      item(4, { kind: 'pediatric', status: 'draft', formData: 'not json' }),
      item(5, { notes: 'Dressing changed' }),
    ]);
    show();
    await shown();
    const cards = screen.getAllByTestId('visit-item');
    const row = (card: HTMLElement) => ({
      badges: [...card.querySelectorAll('.mantine-Badge-root')].map((badge) => badge.textContent).join(','),
      summary: within(card).queryByTestId('service-item-summary')?.textContent ?? '',
      print: within(card).queryByTestId('visit-item-print') !== null,
      pediatricPrint: within(card).queryByTestId('pediatric-print-button') !== null,
    });
    expect(cards.map(row)).toEqual([
      { badges: 'Draft,Consultation', summary: 'Cough', print: false, pediatricPrint: false },
      { badges: 'Consultation', summary: 'Otitis', print: true, pediatricPrint: false },
      { badges: '', summary: 'Eats well', print: false, pediatricPrint: true },
      { badges: 'Draft', summary: '', print: false, pediatricPrint: false },
      { badges: '', summary: 'Dressing changed', print: false, pediatricPrint: false },
    ]);
    fireEvent.click(within(cards[2]).getByTestId('visit-item-open'));
    click('visit-patient');
    click('visit-back');
    expect(shell.slice(1)).toEqual(['service 3', 'patient 101', 'back']);
  });
});

describe('invoice and printing', () => {
  it('invoices every service, drafts included, dated now while the visit is open, one at a time', async () => {
    show();
    await shown();
    const release = held();
    click('visit-invoice');
    await waitFor(() => expect(disabled('visit-invoice')).toBe(true));
    click('visit-invoice');
    await act(async () => release());
    await waitFor(() => expect(disabled('visit-invoice')).toBe(false));
    expect(store.invoices).toEqual([
      {
        patientName: 'Patient 1',
        patientPersonalNumber: 'A444',
        services: [
          { name: 'Service 1', price: 10 },
          { name: 'Service 2', price: 0 },
        ],
        date: new Date(2026, 2, 5, 10, 5),
        refId: 1,
      },
    ]);
  });

  it('dates the invoice of an ended visit with its end, and leaves out a missing personal number', async () => {
    store.visits.set(1, visit(1, { endedAt: '2026-03-05T09:30:00.000Z' }));
    store.personalNumber = null;
    show();
    await shown();
    click('visit-invoice');
    await waitFor(() => expect(store.invoices).toHaveLength(1));
    const [request] = store.invoices as Array<Record<string, unknown>>;
    expect(request.date).toEqual(new Date(Date.UTC(2026, 2, 5, 9, 30)));
    expect('patientPersonalNumber' in request && request.patientPersonalNumber !== undefined).toBe(false);
  });

  it('prints one consultation at a time and clears its busy state when the print fails', async () => {
    store.items.set(1, [item(1, { kind: 'consultation', formData: '{"assessment":"A"}' }), item(2, { kind: 'consultation' })]);
    show();
    await shown();
    const release = held();
    const [first, second] = screen.getAllByTestId('visit-item-print') as HTMLButtonElement[];
    fireEvent.click(first);
    await waitFor(() => expect(first.disabled).toBe(true));
    expect(second.disabled).toBe(false);
    fireEvent.click(second);
    await act(async () => release());
    await waitFor(() => expect(first.disabled).toBe(false));
    expect(store.prints).toEqual([
      [
        { patientName: 'Patient 1', phone: '044 123', patientId: 101, assignedUser: 'Dr. Hoxha' },
        { formData: '{"assessment":"A"}', createdAt: '2026-03-05 08:20:00' },
      ],
    ]);
  });

  it.each(['visit-invoice', 'visit-item-print'])('tells of a failing print from %s and lets it be pressed again', async (button) => {
    const alerts: string[] = [];
    vi.spyOn(window, 'alert').mockImplementation((text) => void alerts.push(String(text)));
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    store.items.set(1, [item(1, { kind: 'consultation', formData: '{"assessment":"A"}' })]);
    store.printFails = true;
    show();
    await shown();
    const control = () => screen.getAllByTestId(button)[0] as HTMLButtonElement;
    fireEvent.click(control());
    await waitFor(() => expect(alerts).toEqual(['The document could not be printed. Please try again.']));
    await waitFor(() => expect(control().disabled).toBe(false));
    store.printFails = false;
    fireEvent.click(control());
    await waitFor(() => expect(store.invoices.length + store.prints.length).toBe(2));
    expect(alerts).toHaveLength(1);
  });
});

describe('finishing the visit', () => {
  async function openCheckout() {
    show();
    await shown();
    click('visit-finish');
    await screen.findByTestId('checkout-dialog');
  }

  it('is refused while a service is a draft', async () => {
    await openCheckout();
    expect(screen.getByTestId('checkout-blocked').textContent).toContain('A service is still in progress.');
    expect(disabled('checkout-finish')).toBe(true);
  });

  it('ends the visit once, sends the event, reloads and closes the checkout', async () => {
    store.items.set(1, [item(1)]);
    await openCheckout();
    store.calls = [];
    const release = held();
    click('checkout-finish');
    click('checkout-finish');
    await waitFor(() => expect(disabled('checkout-cancel')).toBe(true));
    await act(async () => release());
    await waitFor(() => expect(has('checkout-dialog')).toBe(false));
    expect(store.calls).toEqual(['end 1', 'track session_finished_manually', 'visit 1', 'items 1', 'charges 1']);
    expect(screen.getByTestId('visit-status').textContent).toBe('Finished');
    expect(['visit-add-service', 'visit-finish', 'visit-item-remove'].map(has)).toEqual([false, false, false]);
    expect(shell).toEqual(['section home', 'section past-visits']);
  });

  it('closes as after success when only the reload fails, so no second check-out can follow', async () => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    store.items.set(1, [item(1)]);
    await openCheckout();
    store.readsFail = true;
    click('checkout-finish');
    await waitFor(() => expect(has('checkout-dialog')).toBe(false));
    expect(errors).toHaveBeenCalled();
    expect(store.calls.filter((call) => call.startsWith('end'))).toEqual(['end 1']);
    expect(screen.getByTestId('visit-status').textContent).toBe('Finished');
    expect(['visit-add-service', 'visit-finish', 'visit-item-remove'].map(has)).toEqual([false, false, false]);
  });

  it('keeps the checkout open with Finish usable when the end cannot be stored', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    store.items.set(1, [item(1)]);
    store.endFails = true;
    await openCheckout();
    click('checkout-finish');
    await waitFor(() => expect(store.calls).toContain('end 1'));
    await waitFor(() => expect(disabled('checkout-finish')).toBe(false));
    expect(has('checkout-dialog')).toBe(true);
    expect(store.calls).not.toContain('track session_finished_manually');
  });
});

describe('removing a service', () => {
  it('asks first, disables the confirmation while it runs, then reloads', async () => {
    show();
    await shown();
    fireEvent.click(screen.getAllByTestId('visit-item-remove')[1]);
    expect((await screen.findByTestId('remove-service-body')).textContent).toBe('This will remove "Service 2" from the visit.');
    const release = held();
    click('remove-service-confirm');
    await waitFor(() => expect([disabled('remove-service-confirm'), disabled('remove-service-cancel')]).toEqual([true, true]));
    await act(async () => release());
    await waitFor(() => expect(names()).toEqual(['Service 1']));
    await waitFor(() => expect(has('remove-service-dialog')).toBe(false));
    expect(store.calls.slice(3)).toEqual(['delete 2', 'visit 1', 'items 1', 'charges 1']);
  });

  it('keeps the confirmation open when the removal fails, and cancels without removing', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    store.deleteFails = true;
    show();
    await shown();
    fireEvent.click(screen.getAllByTestId('visit-item-remove')[0]);
    await screen.findByTestId('remove-service-dialog');
    click('remove-service-confirm');
    await waitFor(() => expect(disabled('remove-service-confirm')).toBe(false));
    expect(has('remove-service-dialog')).toBe(true);
    click('remove-service-cancel');
    await waitFor(() => expect(has('remove-service-dialog')).toBe(false));
    expect(names()).toEqual(['Service 1', 'Service 2']);
  });
});

describe('adding a service', () => {
  it('adds the pick to the shown visit and opens its capture form', async () => {
    show();
    await shown();
    click('visit-add-service');
    fireEvent.click(await screen.findByTestId('add-service-option'));
    await waitFor(() => expect(shell).toContain('service 77'));
    expect(store.calls).toContain('add 1 Konsultë');
  });
});
