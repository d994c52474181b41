// @vitest-environment jsdom
// The patient record on a fake data store, at Thursday 5 March 2026, 10:05 local time.
import { MantineProvider } from '@mantine/core';
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import { TEXT_START_LENGTH, type ActivityEntry, type ClinicalHistoryEntry, type Guardian, type GuardianChanges, type Patient, type PatientOverview, type Session, type SessionService } from '../data';
import { sessionServiceFixture } from '../data/testing/sessionServiceFixture';
import { changeLanguage } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { PatientDetail } from './PatientDetail';

const store = vi.hoisted(() => ({
  patients: new Map<number, Patient>(),
  sessions: [] as Session[],
  guardians: [] as Guardian[],
  activities: [] as ActivityEntry[],
  history: [] as ClinicalHistoryEntry[],
  calls: [] as string[],
  /** Calls that fail once: the name of the call → how many of its calls succeed before that one. */
  failing: new Map<string, number>(),
  /** Reads of a patient held back until released: patient id → release. */
  held: new Map<number, Array<() => void>>(),
  holdPatient: null as number | null,
  nextGuardianId: 100,
  /** The saves of the personal information stored, each as its parts in order. */
  saves: [] as string[][],
  /** A part of a save that fails, by the start of its text: the save then stores none of its parts. */
  failingPart: '',
  pediatrics: false,
  items: new Map<number, SessionService[]>(),
  /** While set, invoices wait for it. */
  invoiceHold: null as Promise<void> | null,
  /** While set, reads of a visit wait for it. */
  visitHold: null as Promise<void> | null,
}));

function call<T>(name: string, value: () => T): Promise<T> {
  store.calls.push(name);
  const op = name.split(' ')[0];
  const succeeding = store.failing.get(op);
  if (succeeding === 0) {
    store.failing.delete(op);
    return Promise.reject(`${op}: database is locked`);
  }
  if (succeeding !== undefined) store.failing.set(op, succeeding - 1);
  return Promise.resolve().then(value);
}

/** A read of the patient's that waits while that patient is held. */
function patientRead<T>(patientId: number, name: string, value: () => T): Promise<T> {
  if (store.holdPatient !== patientId) return call(name, value);
  return new Promise<void>((release) => {
    const list = store.held.get(patientId) ?? [];
    list.push(release);
    store.held.set(patientId, list);
  }).then(() => call(name, value));
}

vi.mock('../data', async (original) => ({
  ...(await original<typeof import('../data')>()),
  initDatabase: async () => undefined,
  getSetting: async () => null,
  getPatientOverview: (id: number) => patientRead(id, `patient ${id}`, () => overviewOf(store.patients.get(id))),
  getPatientById: (id: number) => call(`whole patient ${id}`, () => store.patients.get(id) ?? null),
  getPatientLastAssessment: (id: number) => patientRead(id, `assessment ${id}`, () => startOf(store.history[0]?.assessment ?? null)),
  getPatientSessions: (id: number) => patientRead(id, `sessions ${id}`, () => store.sessions.filter((s) => s.patientId === id)),
  getPatientClinicalHistory: (id: number) => patientRead(id, `history ${id}`, () => store.history),
  getPatientGuardians: (id: number) =>
    patientRead(id, `guardians ${id}`, () => store.guardians.filter((g) => g.patientId === id).map((g) => ({ ...g }))),
  getSessionById: async (id: number) => {
    await store.visitHold;
    return call(`visit ${id}`, () => store.sessions.find((s) => s.id === id) ?? null);
  },
  getSessionServices: (id: number) => call(`services ${id}`, () => store.items.get(id) ?? []),
  getSessionCharges: (id: number) => call(`charges ${id}`, () => (store.items.get(id) ?? []).reduce((sum, item) => sum + (item.price ?? 0), 0)),
  getPatientActivityTimeline: (id: number, offset: number, limit: number) =>
    patientRead(id, `activity ${id} ${offset} ${limit}`, () => store.activities.filter((a) => a.id % 1000 === id).slice(offset, offset + limit)),
  getPatientActivityTimelineCount: (id: number) => patientRead(id, `count ${id}`, () => store.activities.filter((a) => a.id % 1000 === id).length),
  updatePatientWithGuardians: (id: number, form: Record<string, unknown>, changes: GuardianChanges) =>
    call(`updatePatientWithGuardians ${id}`, () => {
      const guardianText = (g: GuardianChanges['written'][number]['guardian']) => `${g.name} sort=${g.sortOrder} primary=${g.isPrimary}`;
      const parts = [
        `updatePatient ${id} city=${String(form.city)}`,
        ...changes.removed.map((guardianId) => `deleteGuardian ${guardianId}`),
        ...changes.written.map(({ id: guardianId, guardian: g }) =>
          guardianId === undefined ? `addGuardian ${id} ${guardianText(g)}` : `updateGuardian ${guardianId} ${guardianText(g)}`,
        ),
      ];
      if (store.failingPart !== '' && parts.some((part) => part.startsWith(store.failingPart))) throw `${store.failingPart}: disk I/O error`;
      store.saves.push(parts);
      return changes.written.map(({ id: guardianId }) => guardianId ?? store.nextGuardianId++);
    }),
  cancelSession: (id: number) =>
    call(`cancelSession ${id}`, () => {
      store.sessions.find((s) => s.id === id)!.status = 'cancelled';
    }),
}));

vi.mock('../shell/api/useModuleEnabled', () => ({ useModuleEnabled: (id: string) => id === 'pediatrics' && store.pediatrics }));
vi.mock('../documents/printInvoice', () => ({
  printInvoice: async () => {
    store.calls.push('invoice');
    await store.invoiceHold;
  },
}));
const exports = vi.hoisted(() => ({ outcome: null as (() => Promise<void>) | null, given: [] as unknown[][] }));
vi.mock('./exportPatientHistory', async (original) => ({
  ...(await original<typeof import('./exportPatientHistory')>()),
  exportPatientHistory: (...given: unknown[]) => {
    exports.given.push(given);
    return exports.outcome!();
  },
}));

/** A long text's start, as the store reads it. */
function startOf(text: string | null) {
  return text ? { text: text.slice(0, TEXT_START_LENGTH), more: text.length > TEXT_START_LENGTH } : null;
}

/** The patient as the record reads it: the long texts cut to their start, as the store does. */
function overviewOf(whole: Patient | undefined): PatientOverview | null {
  if (whole === undefined) return null;
  return { ...whole, allergies: startOf(whole.allergies), medicalHistory: startOf(whole.medicalHistory) };
}

function patient(id: number, firstName: string, lastName: string): Patient {
  return {
    id,
    firstName,
    lastName,
    personalNumber: `P-${id}`,
    dateOfBirth: '2024-05-03',
    gender: 'male',
    email: null,
    phone: '044 000',
    city: 'Tirana',
    bloodType: null,
    allergies: null,
    medicalHistory: null,
    parentName: null,
    createdAt: '2026-01-01 08:00:00',
  };
}

function booking(id: number, patientId: number, scheduledAt: string): Session {
  return {
    id,
    patientId,
    patientSyncId: null,
    patientName: '',
    phone: null,
    status: 'scheduled',
    scheduledAt,
    scheduledServiceId: null,
    scheduledDurationMinutes: 30,
    startedAt: null,
    endedAt: null,
    assignedUser: null,
    createdAt: '2026-03-01 08:00:00',
  };
}

function guardian(id: number, name: string, sortOrder: number, isPrimary = false): Guardian {
  return { id, patientId: 1, name, relationship: null, phone: null, email: null, address: null, notes: null, isPrimary, sortOrder };
}

/** Activity entries of a patient: ids end in the patient id, newest first. */
function activities(patientId: number, count: number): ActivityEntry[] {
  return Array.from({ length: count }, (_, i) => ({
    id: (count - i) * 1000 + patientId,
    entityType: 'patient',
    eventType: 'patient.demographics_updated',
    occurredAt: '2026-03-04 12:00:00',
    name: null,
    actorName: null,
  }));
}

const on = { onBack: vi.fn(), onOpenSession: vi.fn(), onOpenServiceForm: vi.fn() };
let alerts: string[];

beforeAll(async () => {
  await changeLanguage('en');
});

beforeEach(() => {
  vi.useFakeTimers({ toFake: ['Date'] });
  vi.setSystemTime(new Date(2026, 2, 5, 10, 5));
  store.patients = new Map([
    [1, patient(1, 'John', 'Smith')],
    [2, patient(2, 'Arta', 'Hoxha')],
  ]);
  store.sessions = [];
  store.guardians = [];
  store.activities = [];
  store.history = [];
  store.calls = [];
  exports.given = [];
  store.failing = new Map();
  store.held = new Map();
  store.holdPatient = null;
  store.nextGuardianId = 100;
  store.saves = [];
  store.failingPart = '';
  store.pediatrics = false;
  store.items = new Map();
  store.invoiceHold = null;
  store.visitHold = null;
  alerts = [];
  vi.spyOn(window, 'alert').mockImplementation((text) => void alerts.push(String(text)));
});

afterEach(() => {
  cleanup();
  vi.useRealTimers();
  vi.restoreAllMocks();
});

async function show(patientId = 1) {
  const view = renderInTheme(<PatientDetail patientId={patientId} {...on} />);
  await screen.findByTestId('patient-detail');
  await waitFor(() => expect(store.calls).toContain(`count ${patientId}`));
  return view;
}

const texts = (testId: string) => screen.queryAllByTestId(testId).map((element) => element.textContent);
const click = (target: string | HTMLElement) => fireEvent.click(typeof target === 'string' ? screen.getByTestId(target) : target);
/** Edit reads the patient whole before its editor opens. */
async function openEditor() {
  click('patient-edit');
  await screen.findByTestId('personal-info-editor');
}
const type = (testId: string, text: string) => fireEvent.change(screen.getByTestId(testId), { target: { value: text } });

describe('the record', () => {
  it.each([
    ['an unknown patient', 9],
    ['a deleted patient', 1],
  ])('of %s shows only "Patient not found"', async (_, patientId) => {
    store.patients.delete(1);
    const { container } = renderInTheme(<PatientDetail patientId={patientId} {...on} />);
    expect((await screen.findByTestId('patient-not-found')).textContent).toBe('Patient not found');
    expect(container.querySelectorAll('button, [data-testid]')).toHaveLength(1);
  });

  it('drops the answers of a patient no longer shown', async () => {
    store.sessions = [booking(11, 1, '2026-03-12T10:00')];
    store.activities = [...activities(1, 3), ...activities(2, 1)];
    store.holdPatient = 1;
    const view = renderInTheme(<PatientDetail patientId={1} {...on} />);
    await waitFor(() => expect(store.held.get(1)?.length).toBeGreaterThanOrEqual(4));

    store.holdPatient = null;
    view.rerender(
      <MantineProvider>
        <PatientDetail patientId={2} {...on} />
      </MantineProvider>,
    );
    await waitFor(() => expect(screen.getByTestId('patient-name').textContent).toBe('Arta Hoxha'));
    await waitFor(() => expect(texts('activity-row')).toHaveLength(1));

    await act(async () => {
      for (const release of store.held.get(1)!) release();
    });
    await waitFor(() => expect(store.calls).toContain('sessions 1'));
    expect(screen.getByTestId('patient-name').textContent).toBe('Arta Hoxha');
    expect(texts('upcoming-visit-row')).toEqual([]);
    expect(texts('activity-row')).toHaveLength(1);
    expect(store.calls).not.toContain('activity 1 0 8');
  });

  it('shows eight activity rows of nine with the total, then all nine after More', async () => {
    store.activities = activities(1, 9);
    await show();
    expect(texts('activity-row')).toHaveLength(8);
    expect(screen.getByTestId('activity-badge').textContent).toBe('9');
    click('activity-more');
    await waitFor(() => expect(texts('activity-row')).toHaveLength(9));
    expect(store.calls).toContain('activity 1 0 16');
    expect(screen.queryByTestId('activity-more')).toBeNull();
  });
});

describe('the long texts', () => {
  const HISTORY = `Astmë që në fëmijëri. ${'Kontroll i rregullt. '.repeat(500)}Fundi i historisë.`;
  const ASSESSMENT = `Bronkit. ${'Kollë e thatë. '.repeat(200)}Pa temperaturë.`;
  beforeEach(() => {
    store.patients.set(1, { ...patient(1, 'John', 'Smith'), allergies: 'Penicilinë', medicalHistory: HISTORY });
    store.history = [{ id: 5, createdAt: '2026-03-01 09:00:00', subjective: null, objective: null, assessment: ASSESSMENT, plan: null, prescriptions: null }];
  });
  const item = (field: string) => document.querySelector(`[data-field="${field}"]`) as HTMLElement;

  it('show their start with a named Show all that opens the whole text, read only then', async () => {
    await show();
    expect(within(item('allergies')).getByTestId('detail-value').textContent).toBe('Penicilinë');
    expect(within(item('allergies')).queryByRole('button')).toBeNull();
    expect(within(item('medicalHistory')).getByTestId('detail-value').textContent).toBe(`${HISTORY.slice(0, TEXT_START_LENGTH)}…`);
    expect(store.calls.filter((name) => name.startsWith('whole patient') || name.startsWith('history'))).toEqual([]);

    for (const [field, label, whole, read] of [
      ['medicalHistory', 'Medical History', HISTORY, 'whole patient 1'],
      ['lastAssessment', 'Last Assessment', ASSESSMENT, 'history 1'],
    ]) {
      fireEvent.click(within(item(field)).getByRole('button', { name: `Show all: ${label}` }));
      const region = await screen.findByRole('region', { name: label });
      expect(region.textContent).toBe(whole);
      expect(region.tabIndex).toBe(0);
      expect(store.calls.filter((name) => name === read)).toHaveLength(1);
      fireEvent.keyDown(region, { key: 'Escape' });
      await waitFor(() => expect(screen.queryByRole('region', { name: label })).toBeNull());
    }
  });

  it('tells in the dialog when the whole text cannot be read', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await show();
    store.failing.set('whole', 0);
    fireEvent.click(within(item('medicalHistory')).getByRole('button', { name: 'Show all: Medical History' }));
    expect((await screen.findByRole('alert')).textContent).toBe('The whole text could not be read. Please close this and try again.');
  });

  it('keep the record shown when Edit cannot read them whole, and the next Edit opens the editor', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await show();
    store.failing.set('whole', 0);
    click('patient-edit');
    await waitFor(() => expect(alerts).toEqual(["The patient's details could not be read for editing. Please try again."]));
    expect(screen.queryByTestId('personal-info-editor')).toBeNull();
    await waitFor(() => expect((screen.getByTestId('patient-edit') as HTMLButtonElement).disabled).toBe(false));
    await openEditor();
    expect((screen.getByTestId('edit-medical-history') as HTMLTextAreaElement).value).toBe(HISTORY);
  });

  it('are whole in the editor and in the exported history', async () => {
    exports.outcome = async () => undefined;
    await show();
    await openEditor();
    expect((screen.getByTestId('edit-medical-history') as HTMLTextAreaElement).value).toBe(HISTORY);

    click('patient-export');
    await waitFor(() => expect(exports.given).toHaveLength(1));
    const [[exported, history]] = exports.given as [[Patient, ClinicalHistoryEntry[]]];
    expect([exported.medicalHistory, exported.allergies, history[0].assessment]).toEqual([HISTORY, 'Penicilinë', ASSESSMENT]);
  });
});

describe('exporting the history', () => {
  it.each<[string, () => Promise<void>, string]>([
    ['cannot be rendered', () => Promise.reject(new Error('cannot draw')), 'The patient history could not be exported. Please try again.'],
    [
      'is not saved',
      async () => {
        const { HistoryNotSavedError } = await import('./exportPatientHistory');
        throw new HistoryNotSavedError('history-John-Smith.pdf', '/home/dr/Downloads', 'No space left on device');
      },
      'The patient history was not saved in /home/dr/Downloads: No space left on device. Please export again.',
    ],
  ])('tells when the file %s, and the button can be pressed again', async (_, outcome, told) => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    exports.outcome = outcome;
    await show();
    click('patient-export');
    await waitFor(() => expect(alerts).toEqual([told]));
    await waitFor(() => expect((screen.getByTestId('patient-export') as HTMLButtonElement).disabled).toBe(false));
  });
});

describe('saving the personal information', () => {
  beforeEach(() => {
    store.guardians = [guardian(1, 'A', 0, true), guardian(2, 'B', 1), guardian(3, 'C', 2)];
  });

  const saveCalls = () => store.calls.filter((name) => name.startsWith('updatePatientWithGuardians'));

  async function editAsInTheExample() {
    await show();
    await openEditor();
    type('edit-city', 'Durrës');
    type('edit-email', 'not an address');
    type('guardian-1-name', '  ');
    click('guardian-2-remove');
    click('guardian-add');
    type('guardian-2-name', ' D ');
  }

  it('writes the patient with its guardians in one save, the removed first, then the others in order, and reloads', async () => {
    await editAsInTheExample();
    store.calls = [];
    click('patient-save');
    await waitFor(() => expect(screen.queryByTestId('personal-info-editor')).toBeNull());
    expect(saveCalls()).toEqual(['updatePatientWithGuardians 1']);
    expect(store.saves).toEqual([
      [
        'updatePatient 1 city=Durrës',
        'deleteGuardian 3',
        'deleteGuardian 2',
        'updateGuardian 1 A sort=0 primary=true',
        'addGuardian 1 D sort=1 primary=false',
      ],
    ]);
    expect(alerts).toEqual([]);
    await waitFor(() => expect(store.calls).toContain('count 1'));
    expect(store.calls.indexOf('patient 1')).toBeGreaterThan(store.calls.indexOf('updatePatientWithGuardians 1'));
  });

  it('tried again after a failing guardian, stores the whole save once, adding each new guardian once', async () => {
    await editAsInTheExample();
    click('guardian-add');
    type('guardian-3-name', 'E');
    // E fails: nothing of the save is stored, and the editor stays with the entries.
    store.failingPart = 'addGuardian 1 E';
    click('patient-save');
    await waitFor(() => expect(alerts).toEqual(['Failed to save changes. Please try again.']));
    expect(store.saves).toEqual([]);
    expect(screen.getByTestId('personal-info-editor')).toBeTruthy();
    expect((screen.getByTestId('edit-city') as HTMLInputElement).value).toBe('Durrës');

    store.failingPart = '';
    store.calls = [];
    click('patient-save');
    await waitFor(() => expect(screen.queryByTestId('personal-info-editor')).toBeNull());
    expect(saveCalls()).toHaveLength(1);
    expect(store.saves).toEqual([
      [
        'updatePatient 1 city=Durrës',
        'deleteGuardian 3',
        'deleteGuardian 2',
        'updateGuardian 1 A sort=0 primary=true',
        'addGuardian 1 D sort=1 primary=false',
        'addGuardian 1 E sort=2 primary=false',
      ],
    ]);
  });

  it('does not tell of a failed save when only the reload after a stored save fails', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await editAsInTheExample();
    store.calls = [];
    store.failing.set('patient', 0);
    click('patient-save');
    await waitFor(() => expect(warn).toHaveBeenCalled());
    expect(store.saves).toHaveLength(1);
    expect(alerts).toEqual([]);
    expect(screen.queryByTestId('personal-info-editor')).toBeNull();
  });

  it('keeps the editor and its entries through a reload of the record', async () => {
    store.sessions = [booking(11, 1, '2026-03-12T10:00')];
    await show();
    await openEditor();
    type('edit-city', 'Durrës');
    click('upcoming-visit-cancel');
    click(await screen.findByTestId('cancel-visit-confirm'));
    await waitFor(() => expect(texts('past-visit-status')).toEqual(['Cancelled']));
    expect((screen.getByTestId('edit-city') as HTMLInputElement).value).toBe('Durrës');
  });
});

describe('cancelling an appointment', () => {
  beforeEach(() => {
    store.sessions = [booking(12, 1, '2026-03-19T09:00'), booking(11, 1, '2026-03-12T10:00')];
  });

  it('asks first, shows the time range, and moves the visit to the past visits', async () => {
    await show();
    expect(texts('visit-time-range')).toEqual(['09:00 – 09:30', '10:00 – 10:30']);
    fireEvent.click(screen.getAllByTestId('upcoming-visit-cancel')[1]);
    expect(on.onOpenSession).not.toHaveBeenCalled();
    const dialog = await screen.findByTestId('cancel-visit-dialog');
    expect(within(dialog).getByTestId('visit-time-range').textContent).toBe('10:00 – 10:30');
    click('cancel-visit-confirm');
    await waitFor(() => expect(texts('past-visit-status')).toEqual(['Cancelled']));
    expect(store.calls).toContain('cancelSession 11');
    expect(texts('upcoming-visit-row')).toHaveLength(1);
    await waitFor(() => expect(screen.queryByTestId('cancel-visit-dialog')).toBeNull());
  });

  it('keeps the dialog open with an alert when the cancellation fails', async () => {
    await show();
    fireEvent.click(screen.getAllByTestId('upcoming-visit-cancel')[0]);
    store.failing.set('cancelSession', 0);
    click(await screen.findByTestId('cancel-visit-confirm'));
    await waitFor(() => expect(alerts).toEqual(['Failed to schedule visit. Please try again.']));
    await waitFor(() => expect((screen.getByTestId('cancel-visit-confirm') as HTMLButtonElement).disabled).toBe(false));
    expect(screen.getByTestId('cancel-visit-dialog')).toBeTruthy();
  });

  it('tells only the console when the reload after a cancellation fails', async () => {
    const warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
    await show();
    fireEvent.click(screen.getAllByTestId('upcoming-visit-cancel')[0]);
    store.failing.set('patient', 0);
    click(await screen.findByTestId('cancel-visit-confirm'));
    await waitFor(() => expect(warn).toHaveBeenCalled());
    expect(alerts).toEqual([]);
    expect(store.calls).toContain('cancelSession 12');
    await waitFor(() => expect(screen.queryByTestId('cancel-visit-dialog')).toBeNull());
  });
});

describe('the cards of the visit in progress and of a child', () => {
  const visitInProgress = (): Session => ({ ...booking(21, 1, '2026-03-05T09:00'), status: 'active', startedAt: '2026-03-05T08:00:00.000Z' });

  it('shows the record only once its visit in progress is read, never for a moment without it', async () => {
    store.sessions = [visitInProgress()];
    let release = () => undefined as void;
    store.visitHold = new Promise<void>((resolve) => (release = resolve));
    renderInTheme(<PatientDetail patientId={1} {...on} />);
    await waitFor(() => expect(store.calls).toContain('sessions 1'));
    await act(async () => undefined);
    expect(screen.getByTestId('patient-detail-loading')).toBeTruthy();
    expect(screen.queryByTestId('current-visit-none')).toBeNull();
    await act(async () => release());
    await waitFor(() => expect(screen.queryByTestId('patient-detail-loading')).toBeNull());
    expect(screen.getByTestId('current-visit-badge').textContent).toBe('In clinic');
  });

  it('shows the record without the visit when reading it fails, and says so on the console', async () => {
    store.sessions = [visitInProgress()];
    // Every read of it fails: the record is read twice when it mounts in strict mode.
    store.visitHold = Promise.reject('visit: database is locked');
    store.visitHold.catch(() => undefined);
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    renderInTheme(<PatientDetail patientId={1} {...on} />);
    await waitFor(() => expect(screen.queryByTestId('patient-detail-loading')).toBeNull());
    expect(screen.getByTestId('current-visit-none')).toBeTruthy();
    await waitFor(() => expect(errors).toHaveBeenCalledWith('[patient] the record could not be loaded:', 'visit: database is locked'));
  });

  it('keeps an invoice running through a reload of the record', async () => {
    store.sessions = [booking(11, 1, '2026-03-12T10:00'), visitInProgress()];
    store.items.set(21, [sessionServiceFixture(1, { sessionId: 21 })]);
    let release = () => undefined as void;
    store.invoiceHold = new Promise<void>((resolve) => (release = resolve));
    await show();
    click('current-visit-invoice');
    click('upcoming-visit-cancel');
    click(await screen.findByTestId('cancel-visit-confirm'));
    await waitFor(() => expect(texts('past-visit-status')).toContain('Cancelled'));
    expect((screen.getByTestId('current-visit-invoice') as HTMLButtonElement).disabled).toBe(true);
    await act(async () => release());
    await waitFor(() => expect((screen.getByTestId('current-visit-invoice') as HTMLButtonElement).disabled).toBe(false));
    expect(store.calls.filter((name) => name === 'invoice')).toHaveLength(1);
  });

  it.each([
    ['the module on and a date of birth', true, '2024-05-03', true],
    ['the module off', false, '2024-05-03', false],
    ['no date of birth', true, '', false],
  ])('with %s, shows the pediatric cards (%s)', async (_, module, dateOfBirth, shown) => {
    store.pediatrics = module;
    store.patients.set(1, { ...patient(1, 'John', 'Smith'), dateOfBirth });
    await show();
    const cards = ['pediatric-timeline', 'pediatric-growth-chart', 'pediatric-follow-up'].filter((id) => screen.queryByTestId(id) !== null);
    expect(cards).toEqual(shown ? ['pediatric-timeline', 'pediatric-growth-chart', 'pediatric-follow-up'] : []);
  });
});
