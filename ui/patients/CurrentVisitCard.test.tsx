// @vitest-environment jsdom
// The current-visit card on a fake data store, inside a stand-in of the record that keeps the
// shown visit and reloads it as the record does, at Thursday 5 March 2026, 10:05 local time.
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { useCallback, useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Patient, Session, SessionService } from '../data';
import { sessionFixture } from '../data/testing/sessionFixture';
import { sessionServiceFixture } from '../data/testing/sessionServiceFixture';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { CurrentVisitCard } from './CurrentVisitCard';

const store = vi.hoisted(() => ({
  visits: new Map<number, Session>(),
  items: new Map<number, SessionService[]>(),
  calls: [] as string[],
  /** While set, the writes, prints and look-ups wait for it. */
  hold: null as Promise<void> | null,
  /** The calls that fail, by the first word of their name. */
  failing: new Set<string>(),
  reloadFails: false,
  invoices: [] as unknown[],
}));

async function write<T>(name: string, work: () => T): Promise<T> {
  store.calls.push(name);
  await store.hold;
  if (store.failing.has(name.split(' ')[0])) throw new Error('database is locked');
  return work();
}

vi.mock('../data', async (original) => {
  const real = await original<typeof import('../data')>();
  const fixture = (await import('../data/testing/sessionFixture')).sessionFixture;
  return {
    getOrStartSessionForPatient: (patientId: number, ...scheduling: unknown[]) =>
      write(`getOrStart ${patientId}${scheduling.length > 0 ? ' with scheduling' : ''}`, () => {
        const open = [...store.visits.values()].find((visit) => !visit.endedAt && visit.status !== 'cancelled');
        if (open) return open.id;
        store.visits.set(50, fixture(50, { patientId, patientName: 'John Smith' }));
        return 50;
      }),
    // Which visit the day takes, and its time, are the data store's; here the day's visit is 50.
    startBackdatedVisit: (patientId: number, date: string) =>
      write(`backdate ${patientId} ${date}`, () => {
        store.visits.set(50, fixture(50, { patientId, patientName: 'John Smith', status: 'active', startedAt: real.localMidnightIso(date)! }));
        return 50;
      }),
    endSession: (id: number) => write(`end ${id}`, () => void store.visits.set(id, { ...store.visits.get(id)!, endedAt: '2026-03-05T09:05:00.000Z' })),
    deleteSessionService: (id: number) =>
      write(`delete ${id}`, () => {
        for (const [visitId, items] of store.items) store.items.set(visitId, items.filter((item) => item.id !== id));
      }),
    getServices: async () => [{ id: 5, name: 'Konsultë', icon: 'clipboardPulse', color: 'blue', price: 0, durationMinutes: 15, captureKind: 'consultation' }],
    addSessionService: async (input: { sessionId: number; name: string }) => {
      store.calls.push(`add ${input.sessionId} ${input.name}`);
      return 77;
    },
  };
});
vi.mock('../shell/api/analytics', () => ({ trackEvent: async (name: string, ...props: unknown[]) => void store.calls.push(`track ${name} ${JSON.stringify(props)}`) }));
vi.mock('../documents/printInvoice', () => ({
  printInvoice: (request: unknown) => write('invoice', () => void store.invoices.push(request)),
}));
vi.mock('../documents/printVisit', () => ({ printVisit: () => write('print', () => undefined) }));

const PATIENT = { id: 1, firstName: 'John', lastName: 'Smith', personalNumber: 'J100' } as Patient;

/** The parts of the record the card reads: the current visit, its items and total, the loads. */
function Record({ patient = PATIENT }: { patient?: Patient }) {
  const shownOf = (visit: Session | null) => {
    const items = visit ? (store.items.get(visit.id) ?? []) : [];
    return { visit, items, total: items.reduce((sum, item) => sum + (item.price ?? 0), 0) };
  };
  const [shown, setShown] = useState(() => shownOf([...store.visits.values()].find((v) => v.status === 'active' && !v.endedAt) ?? null));
  const [loading, setLoading] = useState(false);
  const loadVisit = useCallback(async (id: number) => {
    store.calls.push(`loadVisit ${id}`);
    setShown(shownOf(store.visits.get(id) ?? null));
  }, []);
  // As the record's full reload: loading while it reads, then the current visit found anew. A
  // failing reload is one whose last read fails, after the current visit was shown again.
  const reloadAll = useCallback(async () => {
    store.calls.push('reloadAll');
    setLoading(true);
    await Promise.resolve();
    setLoading(false);
    if (store.reloadFails) throw new Error('disk I/O error');
    setShown(shownOf([...store.visits.values()].find((v) => v.status === 'active' && !v.endedAt) ?? null));
  }, []);
  return (
    <CurrentVisitCard
      patient={patient}
      currentVisit={shown.visit}
      visitItems={shown.items}
      visitTotal={shown.total}
      loading={loading}
      loadVisit={loadVisit}
      reloadAll={reloadAll}
      onOpenServiceForm={(id) => store.calls.push(`open service ${id}`)}
    />
  );
}

function held(): () => Promise<void> {
  let release = () => undefined as void;
  store.hold = new Promise<void>((resolve) => (release = resolve));
  return async () => {
    store.hold = null;
    await act(async () => release());
  };
}

const visit = (id: number, extra: Partial<Session> = {}) =>
  sessionFixture(id, { patientId: 1, patientName: 'John Smith', status: 'active', startedAt: '2026-03-05T08:00:00.000Z', ...extra });
const item = (id: number, extra: Partial<SessionService> = {}) => sessionServiceFixture(id, { sessionId: 1, ...extra });

const click = (id: string) => fireEvent.click(screen.getByTestId(id));
const has = (id: string) => screen.queryByTestId(id) !== null;
const disabled = (id: string) => (screen.getByTestId(id) as HTMLButtonElement).disabled;
/** The card's own parts in the order drawn: badge, header actions, body line. */
const layout = () => [...screen.getByTestId('current-visit').querySelectorAll('[data-testid^="current-visit-"]')].map((e) => e.getAttribute('data-testid'));
let alerts: string[];
const type = (part: 'day' | 'month' | 'year', text: string) => fireEvent.change(screen.getByTestId(`dob-${part}`), { target: { value: text } });

beforeEach(async () => {
  vi.useFakeTimers({ now: new Date(2026, 2, 5, 10, 5), toFake: ['Date'] });
  store.visits = new Map();
  store.items = new Map();
  store.calls = [];
  store.hold = null;
  store.failing = new Set();
  store.reloadFails = false;
  store.invoices = [];
  alerts = [];
  vi.spyOn(window, 'alert').mockImplementation((text) => void alerts.push(String(text)));
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

describe('the current-visit card', () => {
  it.each([
    ['no visit', [], [], ['current-visit-backdate', 'current-visit-add-service', 'current-visit-none'], 'Add a service to start a session.'],
    [
      'an empty visit',
      [visit(1)],
      [],
      ['current-visit-badge', 'current-visit-total', 'current-visit-add-service', 'current-visit-finish', 'current-visit-empty'],
      'In clinic · Total: €0 · No services added yet.',
    ],
    [
      'a visit with items',
      [visit(1)],
      [item(1, { price: 37.5, status: 'draft' }), item(2, { price: 0 })],
      ['current-visit-badge', 'current-visit-total', 'current-visit-add-service', 'current-visit-invoice', 'current-visit-finish'],
      'In clinic · Total: €37.5',
    ],
  ])('with %s shows its header actions and body', (_, visits, items, parts, texts) => {
    for (const v of visits) store.visits.set(v.id, v);
    store.items.set(1, items);
    renderInTheme(<Record />);
    expect(layout()).toEqual(parts);
    const textParts = ['current-visit-badge', 'current-visit-total', 'current-visit-none', 'current-visit-empty'];
    expect(textParts.filter(has).map((id) => screen.getByTestId(id).textContent).join(' · ')).toBe(texts);
    // An item priced 0 shows no price.
    expect(screen.queryAllByTestId('service-item-name').map((e) => e.textContent)).toEqual(items.map((i) => i.name));
    expect(screen.queryAllByTestId('visit-item-price').map((e) => e.textContent)).toEqual(items.length ? ['€37.5'] : []);
  });

  it('without a visit, looks one up with no scheduling, shows it and opens the catalogue; a pick opens its form', async () => {
    renderInTheme(<Record />);
    const release = held();
    click('current-visit-add-service');
    await waitFor(() => expect(disabled('current-visit-add-service')).toBe(true));
    expect(disabled('current-visit-backdate')).toBe(true);
    await release();

    fireEvent.click(await screen.findByTestId('add-service-option'));
    await waitFor(() => expect(store.calls).toContain('open service 77'));
    expect(store.calls).toEqual(['getOrStart 1', 'loadVisit 50', 'add 50 Konsultë', 'open service 77']);
    expect(layout()).toEqual(['current-visit-badge', 'current-visit-total', 'current-visit-add-service', 'current-visit-finish', 'current-visit-empty']);
    expect(disabled('current-visit-add-service')).toBe(false);
  });

  it('says so when the visit cannot be started, opens nothing, and starts it on the next try', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    renderInTheme(<Record />);
    store.failing.add('getOrStart');
    click('current-visit-add-service');
    await waitFor(() => expect(alerts).toEqual(['Failed to start the visit. Please try again.']));
    await waitFor(() => expect(disabled('current-visit-add-service')).toBe(false));
    expect(has('add-service-dialog')).toBe(false);
    expect(has('current-visit-none')).toBe(true);

    store.failing.clear();
    click('current-visit-add-service');
    await screen.findByTestId('add-service-dialog');
    expect(store.calls).toEqual(['getOrStart 1', 'getOrStart 1', 'loadVisit 50']);
    expect(alerts).toHaveLength(1);
  });

  it('keeps Start visit disabled until a real past day is chosen, then starts the visit of that day and shows it', async () => {
    renderInTheme(<Record />);
    click('current-visit-backdate');
    await screen.findByTestId('backdate-dialog');
    const startable = (day: string, month: string, year: string) => {
      type('day', day);
      type('month', month);
      type('year', year);
      return !disabled('backdate-confirm');
    };
    expect(startable('4', '3', '')).toBe(false);
    expect(startable('6', '3', '2026')).toBe(false);
    expect(startable('31', '2', '2026')).toBe(false);
    expect(startable('4', '3', '1906')).toBe(false);
    expect(startable('5', '3', '1906')).toBe(true);
    expect(startable('4', '3', '2026')).toBe(true);

    click('backdate-confirm');
    await screen.findByTestId('add-service-dialog');
    await waitFor(() => expect(has('backdate-dialog')).toBe(false));
    expect(store.calls).toEqual(['backdate 1 2026-03-04', 'loadVisit 50']);
    expect(has('current-visit-badge')).toBe(true);
  });

  it('keeps the backdate dialog open with its date when the start fails, and says so', async () => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    renderInTheme(<Record />);
    click('current-visit-backdate');
    await screen.findByTestId('backdate-dialog');
    type('day', '4');
    type('month', '3');
    type('year', '2026');
    store.failing.add('backdate');
    click('backdate-confirm');
    await waitFor(() => expect(error).toHaveBeenCalled());
    expect(store.calls).toEqual(['backdate 1 2026-03-04']);
    expect(alerts).toEqual(['Failed to start the visit. Please try again.']);
    expect(has('backdate-dialog')).toBe(true);
    expect(has('add-service-dialog')).toBe(false);
    expect(disabled('backdate-confirm')).toBe(false);
    expect((screen.getByTestId('dob-day') as HTMLInputElement).value).toBe('4');
  });

  it.each([
    ['with the personal number', 'J100', { patientPersonalNumber: 'J100' }],
    ['leaving out an empty personal number', '', {}],
  ])('asks for the invoice of every item, drafts included, dated now, %s', async (_, personalNumber, extra) => {
    store.visits.set(1, visit(1));
    store.items.set(1, [item(1, { status: 'draft', price: 12 }), item(2)]);
    renderInTheme(<Record patient={{ ...PATIENT, personalNumber }} />);
    const release = held();
    click('current-visit-invoice');
    await waitFor(() => expect(disabled('current-visit-invoice')).toBe(true));
    click('current-visit-invoice');
    await release();
    await waitFor(() => expect(disabled('current-visit-invoice')).toBe(false));
    expect(store.invoices).toEqual([
      {
        patientName: 'John Smith',
        ...extra,
        services: [
          { name: 'Service 1', price: 12 },
          { name: 'Service 2', price: 10 },
        ],
        date: new Date(2026, 2, 5, 10, 5),
        refId: 1,
      },
    ]);
  });

  it('disables the removal confirmation while the removal runs, then reads the visit again', async () => {
    store.visits.set(1, visit(1));
    store.items.set(1, [item(1), item(2)]);
    renderInTheme(<Record />);
    fireEvent.click(screen.getAllByTestId('visit-item-remove')[0]);
    expect((await screen.findByTestId('remove-service-body')).textContent).toBe('This will remove "Service 1" from the visit.');
    const release = held();
    click('remove-service-confirm');
    await waitFor(() => expect(disabled('remove-service-confirm')).toBe(true));
    expect(disabled('remove-service-cancel')).toBe(true);
    click('remove-service-confirm');
    await release();
    await waitFor(() => expect(has('remove-service-dialog')).toBe(false));
    expect(store.calls).toEqual(['delete 1', 'loadVisit 1']);
    expect(screen.getAllByTestId('service-item-name').map((e) => e.textContent)).toEqual(['Service 2']);
  });

  it('keeps the removal confirmation open when the removal fails, and says so', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    store.visits.set(1, visit(1));
    store.items.set(1, [item(1)]);
    store.failing.add('delete');
    renderInTheme(<Record />);
    click('visit-item-remove');
    fireEvent.click(await screen.findByTestId('remove-service-confirm'));
    await waitFor(() => expect(disabled('remove-service-confirm')).toBe(false));
    expect(has('remove-service-dialog')).toBe(true);
    expect(store.calls).toEqual(['delete 1']);
    expect(alerts).toEqual(['Failed to remove the service. Please try again.']);
  });

  it.each([
    ['reloads the record', false],
    ['closes the checkout when only the reload fails', true],
  ])('once the visit is finished, %s and sends the event once', async (_, reloadFails) => {
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    store.visits.set(1, visit(1));
    store.items.set(1, [item(1)]);
    store.reloadFails = reloadFails;
    renderInTheme(<Record />);
    click('current-visit-finish');
    await screen.findByTestId('checkout-dialog');
    const release = held();
    click('checkout-finish');
    await waitFor(() => expect(disabled('checkout-finish')).toBe(true));
    await release();
    await waitFor(() => expect(has('checkout-dialog')).toBe(false));
    expect(store.calls).toEqual(['end 1', 'track session_finished_manually []', 'reloadAll']);
    expect(error).toHaveBeenCalledTimes(reloadFails ? 1 : 0);
    expect(alerts).toEqual([]);
    expect(layout()).toEqual(
      reloadFails
        ? ['current-visit-badge', 'current-visit-total', 'current-visit-add-service', 'current-visit-invoice', 'current-visit-finish']
        : ['current-visit-backdate', 'current-visit-add-service', 'current-visit-none'],
    );
  });

  it('leaves the checkout open with Finish usable when the visit cannot be finished, and says so', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    store.visits.set(1, visit(1));
    store.items.set(1, [item(1)]);
    store.failing.add('end');
    renderInTheme(<Record />);
    click('current-visit-finish');
    fireEvent.click(await screen.findByTestId('checkout-finish'));
    await waitFor(() => expect(store.calls).toEqual(['end 1']));
    await waitFor(() => expect(disabled('checkout-finish')).toBe(false));
    expect(has('checkout-dialog')).toBe(true);
    expect(alerts).toEqual(['Failed to finish the visit. Please try again.']);
  });
});
