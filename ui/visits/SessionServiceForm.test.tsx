// @vitest-environment jsdom
// The capture form on a fake data store with fake timers: the draft saves (1200 ms after the load
// and after each change, once on leaving, never for a final item or once finalising has begun),
// finalising, the edit after finalising, the price and an unknown item; failed writes and refused
// prices are told.
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { SessionService } from '../data';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { MAX_PRICE, priceFromText } from './priceFromText';
import { SessionServiceForm } from './SessionServiceForm';
import { typeText } from './testing/keyboard';

const store = vi.hoisted(() => ({
  items: new Map<number, SessionService>(),
  editedAt: null as string | null,
  /** Each save asked of the data store, as the parts it writes together. */
  writes: [] as string[][],
  /** The saves stored: one with a failing part stores none of its parts. */
  stored: [] as string[][],
  /** Parts whose name is listed here fail. */
  failing: new Set<string>(),
  /** A save with a part whose name is listed here waits until `release` is called. */
  held: new Map<string, () => void>(),
}));

function save(parts: string[]): Promise<void> {
  store.writes.push(parts);
  const names = parts.map((part) => part.split(' ')[0]);
  if (names.some((name) => store.failing.has(name))) return Promise.reject('disk I/O error');
  const heldName = names.find((name) => store.held.has(name));
  if (heldName === undefined) {
    store.stored.push(parts);
    return Promise.resolve();
  }
  return new Promise((resolve) => store.held.set(heldName, () => resolve(void store.stored.push(parts))));
}

interface Entry {
  kind: string;
  consultation: { assessment: string };
  pediatric: { vaccinesGiven?: unknown[] };
  notes: string;
}

/** The findings in the detail row the item's kind uses. */
function detail(id: number, entry: Entry): string {
  if (entry.kind === 'consultation') return `consultation ${JSON.stringify([id, entry.consultation.assessment])}`;
  if (entry.kind === 'pediatric') return `pediatric ${JSON.stringify([id, entry.pediatric])}`;
  return `notes ${JSON.stringify([id, entry.notes])}`;
}

const update = (id: number, change: unknown) => `update ${JSON.stringify([id, change])}`;

vi.mock('../data', async () => {
  const time = await import('../data/testing/timeAndDates');
  return {
    CONSULTATION_FIELDS: (await vi.importActual<typeof import('../data')>('../data')).CONSULTATION_FIELDS,
    parseInstant: time.parseInstant,
    getSessionServiceById: async (id: number) => store.items.get(id) ?? null,
    getSessionServiceEditedAt: async () => store.editedAt,
    getSessionServicePatientContext: async () => ({ patientId: 5 }),
    finalizeServiceEntry: (id: number, entry: Entry, price: number) =>
      save([
        detail(id, entry),
        update(id, { price, status: 'final' }),
        ...(entry.kind === 'pediatric' ? [`vaccines ${JSON.stringify([id, entry.pediatric.vaccinesGiven ?? []])}`] : []),
      ]),
    saveServiceEntryDraft: (id: number, entry: Entry, price: number | null) =>
      save([detail(id, entry), update(id, price === null ? { status: 'draft' } : { price, status: 'draft' })]),
    saveServiceEntryEdit: (id: number, entry: Entry, price: number) => save([detail(id, entry), update(id, { price })]),
    getTextSuggestions: async () => [],
    indexFieldText: async () => undefined,
    // The pediatric form's checklist reads these; an empty schedule offers no doses.
    getPatientVaccinations: async () => [],
    getVaccineSchedule: async () => [],
  };
});

function item(id: number, kind: string, status: string, extra: Partial<SessionService> = {}): SessionService {
  return {
    id,
    sessionId: 1,
    serviceId: 2,
    name: kind === 'consultation' ? 'Konsultë' : 'Injection',
    icon: null,
    color: null,
    price: 15,
    kind,
    status,
    createdAt: '2026-03-05 08:00:00',
    updatedAt: '2026-03-05 08:00:00',
    formData: kind === 'consultation' ? JSON.stringify({ assessment: 'Flu' }) : null,
    notes: kind === 'simple' ? 'Left arm' : null,
    ...extra,
  };
}

const on = { onBack: vi.fn(), onSaved: vi.fn() };
let alerts: string[];

beforeEach(async () => {
  await i18n.changeLanguage('en');
  vi.useFakeTimers({ toFake: ['setTimeout', 'clearTimeout', 'requestAnimationFrame', 'cancelAnimationFrame'] });
  store.items = new Map([
    [1, item(1, 'consultation', 'draft')],
    [2, item(2, 'consultation', 'final')],
    [3, item(3, 'simple', 'draft')],
    [
      4,
      item(4, 'pediatric', 'draft', {
        formData: JSON.stringify({ notes: 'Well', vaccinesGiven: [{ vaccineName: 'DTaP', doseNumber: 1 }, { vaccineName: 'Polio', doseNumber: 1 }] }),
      }),
    ],
  ]);
  store.editedAt = null;
  store.writes = [];
  store.stored = [];
  store.failing = new Set();
  store.held = new Map();
  on.onBack.mockClear();
  on.onSaved.mockClear();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  alerts = [];
  vi.spyOn(window, 'alert').mockImplementation((text) => void alerts.push(String(text)));
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

/** Lets the pending data calls answer. */
const settle = () => act(async () => {
  for (let i = 0; i < 5; i += 1) await Promise.resolve();
});
const wait = (ms: number) => act(async () => void vi.advanceTimersByTime(ms));

async function open(id: number) {
  const view = renderInTheme(<SessionServiceForm resumeServiceId={id} {...on} />);
  await settle();
  return view;
}
const click = async (id: string) => {
  fireEvent.click(screen.getByTestId(id));
  await settle();
};
/** Edit, then Edit in the confirmation once it has opened. */
async function confirmEdit() {
  await click('service-form-edit');
  await wait(500);
  await click('edit-finalized-confirm');
}
const DRAFT_SAVE = ['consultation [1,"Flu"]', 'update [1,{"price":15,"status":"draft"}]'];

describe('the draft autosave', () => {
  it('writes an opened draft once 1200 ms after loading, then once more on leaving', async () => {
    const view = await open(1);
    await wait(1199);
    expect(store.writes).toEqual([]);
    await wait(1);
    expect(store.writes).toEqual([DRAFT_SAVE]);
    await wait(5000);
    expect(store.writes).toHaveLength(1);
    view.unmount();
    expect(store.writes).toEqual([DRAFT_SAVE, DRAFT_SAVE]);
  });

  it('writes once, on leaving, when left within 1200 ms', async () => {
    const view = await open(1);
    await wait(800);
    view.unmount();
    await wait(2000);
    expect(store.writes).toEqual([DRAFT_SAVE]);
  });

  it('starts the 1200 ms again on each change and saves the latest values', async () => {
    await open(1);
    await wait(1000);
    const assessment = screen.getByTestId('suggest-consultation.assessment') as HTMLTextAreaElement;
    act(() => assessment.setSelectionRange(3, 3));
    typeText(assessment, '!');
    await wait(1000);
    expect(store.writes).toEqual([]);
    await wait(200);
    expect(store.writes).toEqual([['consultation [1,"Flu!"]', 'update [1,{"price":15,"status":"draft"}]']]);
  });

  it('writes nothing for a final item, opened and left', async () => {
    const view = await open(2);
    await wait(3000);
    view.unmount();
    expect(store.writes).toEqual([]);
    expect(screen.queryByTestId('service-form-finalize')).toBeNull();
  });

  it('tells of failing draft saves once per run of failures, again after one has succeeded, and also on leaving', async () => {
    const told = ['The draft could not be saved. Your entries stay in the form and are saved again at the next change.'];
    const assessment = () => screen.getByTestId('suggest-consultation.assessment') as HTMLTextAreaElement;
    const change = async () => {
      typeText(assessment(), '!');
      await wait(1200);
      await settle();
    };
    store.failing = new Set(['consultation', 'update']);
    const view = await open(1);
    await wait(1200);
    await settle();
    expect(alerts).toEqual(told);
    await change();
    expect(alerts).toEqual(told);
    expect(store.writes).toHaveLength(2);
    expect(store.stored).toEqual([]);
    store.failing.clear();
    await change();
    store.failing.add('consultation');
    await change();
    expect(alerts).toEqual([...told, ...told]);
    expect(screen.getByTestId('session-service-form')).toBeTruthy();
    store.failing.clear();
    await change();
    store.failing.add('update');
    view.unmount();
    await settle();
    expect(alerts).toEqual([...told, ...told, ...told]);
  });

  it('saves a simple item’s notes', async () => {
    const view = await open(3);
    view.unmount();
    expect(store.writes).toEqual([['notes [3,"Left arm"]', 'update [3,{"price":15,"status":"draft"}]']]);
  });
});

describe('finalising', () => {
  const FINAL_SAVE = ['consultation [1,"Flu"]', 'update [1,{"price":15,"status":"final"}]'];

  it('saves the findings and makes the item final in one write, calls onSaved, and leaving saves no draft', async () => {
    const view = await open(1);
    await wait(500);
    await click('service-form-finalize');
    expect(store.writes).toEqual([FINAL_SAVE]);
    expect(on.onSaved).toHaveBeenCalledTimes(1);
    view.unmount();
    await wait(5000);
    expect(store.writes).toHaveLength(1);
  });

  it('issues no draft save once it has begun, even after a change while it runs', async () => {
    store.held.set('consultation', () => undefined);
    const view = await open(1);
    await click('service-form-finalize');
    typeText(screen.getByTestId('suggest-consultation.assessment') as HTMLTextAreaElement, '!');
    await wait(3000);
    view.unmount();
    expect([store.writes, store.stored]).toEqual([[FINAL_SAVE], []]);
    await act(async () => store.held.get('consultation')!());
    await settle();
    expect([store.writes, store.stored]).toEqual([[FINAL_SAVE], [FINAL_SAVE]]);
  });

  it('records a pediatric item’s doses in the write that makes it final: after a failure none of it is stored, tried again all of it once', async () => {
    const doses = 'vaccines [4,[{"vaccineName":"DTaP","doseNumber":1},{"vaccineName":"Polio","doseNumber":1}]]';
    store.failing.add('vaccines');
    const view = await open(4);
    await click('service-form-finalize');
    expect(store.writes.map((parts) => parts.slice(1))).toEqual([['update [4,{"price":15,"status":"final"}]', doses]]);
    expect(store.stored).toEqual([]);
    expect(on.onSaved).not.toHaveBeenCalled();
    expect(alerts).toEqual(['Failed to save the service. Please try again.']);
    expect(screen.queryByTestId('service-form-edit')).toBeNull();

    store.failing.clear();
    await click('service-form-finalize');
    expect(store.writes).toHaveLength(2);
    expect(store.stored.map((parts) => parts.slice(1))).toEqual([['update [4,{"price":15,"status":"final"}]', doses]]);
    expect(on.onSaved).toHaveBeenCalledTimes(1);
    expect(screen.getByTestId('service-form-edit')).toBeTruthy();
    await wait(3000);
    view.unmount();
    expect(store.writes).toHaveLength(2);
  });

  it.each(['consultation', 'update'])(
    'keeps a draft whose %s part could not be stored a draft, storing none of it and saying so: leaving saves it',
    async (failing) => {
      store.failing.add(failing);
      const view = await open(1);
      await click('service-form-finalize');
      expect(store.writes).toEqual([FINAL_SAVE]);
      expect(store.stored).toEqual([]);
      expect(on.onSaved).not.toHaveBeenCalled();
      expect(alerts).toEqual(['Failed to save the service. Please try again.']);
      expect((screen.getByTestId('service-form-finalize') as HTMLButtonElement).disabled).toBe(false);
      store.failing.clear();
      view.unmount();
      expect(store.stored).toEqual([DRAFT_SAVE]);
    },
  );
});

describe('the price', () => {
  it.each([
    ['', 0],
    ['   ', 0],
    ['12.5', 12.5],
    ['12,5', 12.5],
    [' 25,50 ', 25.5],
    ['0.01', 0.01],
    ['7.', 7],
    ['-0', 0],
    [String(MAX_PRICE), MAX_PRICE],
    ['abc', null],
    ['-5', null],
    ['-0,01', null],
    ['12,345', null],
    ['1.000,50', null],
    ['1e3', null],
    ['€12', null],
    [String(MAX_PRICE + 1), null],
    ['100000000000000000000000', null],
  ])('%j is stored as %s', (text, price) => {
    expect(priceFromText(text)).toBe(price);
  });

  it('is locked on a draft until Change, then saved as typed', async () => {
    const view = await open(1);
    const price = screen.getByTestId('service-form-price') as HTMLInputElement;
    expect(price.disabled).toBe(true);
    expect([price.type, price.inputMode]).toEqual(['text', 'decimal']);
    await click('service-form-modify-price');
    expect(price.disabled).toBe(false);
    expect(document.activeElement).toBe(price);
    expect(screen.queryByTestId('service-form-modify-price')).toBeNull();
    fireEvent.change(price, { target: { value: '' } });
    view.unmount();
    expect(store.writes.flat()).toContain('update [1,{"price":0,"status":"draft"}]');
  });

  it.each(['-5', 'abc', '12,345'])('refused as %j, stops Finalize with the reason, and the draft keeps its stored price', async (text) => {
    const view = await open(1);
    await click('service-form-modify-price');
    const price = screen.getByTestId('service-form-price') as HTMLInputElement;
    fireEvent.change(price, { target: { value: text } });
    expect(screen.queryByTestId('service-form-price-error')).toBeNull();
    screen.getByTestId('service-form-finalize').focus();
    await click('service-form-finalize');
    expect(screen.getByTestId('service-form-price-error').textContent).toBe('Enter a valid amount: 0 or more, at most two decimals.');
    expect(price.getAttribute('aria-invalid')).toBe('true');
    expect(document.getElementById(price.getAttribute('aria-describedby') ?? '')).toBe(screen.getByTestId('service-form-price-error'));
    // The refused price has the focus, wherever the form was scrolled to.
    expect(document.activeElement).toBe(price);
    expect(store.writes).toEqual([]);
    expect(on.onSaved).not.toHaveBeenCalled();
    await wait(1200);
    expect(store.writes).toEqual([['consultation [1,"Flu"]', 'update [1,{"status":"draft"}]']]);

    // Typed as an amount again, the reason goes and Finalize stores it.
    fireEvent.change(price, { target: { value: '12,5' } });
    expect(screen.queryByTestId('service-form-price-error')).toBeNull();
    store.writes = [];
    await click('service-form-finalize');
    expect(store.writes).toEqual([['consultation [1,"Flu"]', 'update [1,{"price":12.5,"status":"final"}]']]);
    expect(on.onSaved).toHaveBeenCalledTimes(1);
    view.unmount();
  });
});

describe('a final item', () => {
  it('is read-only until an edit is confirmed; Cancel puts the loaded values back', async () => {
    await open(2);
    const assessment = () => screen.getByTestId('suggest-consultation.assessment') as HTMLTextAreaElement;
    expect(assessment().disabled).toBe(true);
    await confirmEdit();
    expect(assessment().disabled).toBe(false);
    expect((screen.getByTestId('service-form-price') as HTMLInputElement).disabled).toBe(false);
    typeText(assessment(), '?');
    await click('service-form-cancel-edit');
    expect(assessment().value).toBe('Flu');
    expect(assessment().disabled).toBe(true);
  });

  it('saves an edit with the price alone, records no doses, and calls onSaved', async () => {
    store.items.set(4, { ...store.items.get(4)!, status: 'final' });
    await open(4);
    await confirmEdit();
    await click('service-form-save');
    expect(store.writes.map((parts) => parts.map((part) => part.split(' ')[0]))).toEqual([['pediatric', 'update']]);
    expect(store.writes[0][1]).toBe('update [4,{"price":15}]');
    expect(on.onSaved).toHaveBeenCalledTimes(1);
  });

  it('refuses an edit whose price is no amount, and tells of a failing save, keeping the entries', async () => {
    await open(2);
    await confirmEdit();
    const price = screen.getByTestId('service-form-price') as HTMLInputElement;
    fireEvent.change(price, { target: { value: '-5' } });
    await click('service-form-save');
    expect(screen.getByTestId('service-form-price-error')).toBeTruthy();
    expect(store.writes).toEqual([]);

    fireEvent.change(price, { target: { value: '20,25' } });
    store.failing.add('update');
    await click('service-form-save');
    expect(alerts).toEqual(['Failed to save the service. Please try again.']);
    expect(store.stored).toEqual([]);
    expect(on.onSaved).not.toHaveBeenCalled();
    expect(price.value).toBe('20,25');
    expect((screen.getByTestId('service-form-save') as HTMLButtonElement).disabled).toBe(false);

    store.failing.clear();
    store.writes = [];
    await click('service-form-save');
    expect(store.writes).toEqual([['consultation [2,"Flu"]', 'update [2,{"price":20.25}]']]);
    expect(on.onSaved).toHaveBeenCalledTimes(1);
  });

  it('shows when it was last edited', async () => {
    store.editedAt = '2026-03-05T09:15:00.000Z';
    await open(2);
    expect(screen.getByTestId('service-form-edited').textContent).toBe(`Edited ${new Date(Date.UTC(2026, 2, 5, 9, 15)).toLocaleString()}`);
  });
});

it('shows an empty form for an id that names no item: Finalize does nothing, Back works, nothing is saved', async () => {
  const view = await open(99);
  expect(screen.getByTestId('service-form-title').textContent).toBe('');
  expect((screen.getByTestId('suggest-session.notes') as HTMLTextAreaElement).value).toBe('');
  await click('service-form-finalize');
  await click('service-form-back');
  expect(on.onBack).toHaveBeenCalledTimes(1);
  await wait(3000);
  view.unmount();
  expect(store.writes).toEqual([]);
  expect(on.onSaved).not.toHaveBeenCalled();
});
