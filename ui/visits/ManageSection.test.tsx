// @vitest-environment jsdom
// On a fake data store that keeps the catalogue in name order, as the real one does.
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Service } from '../data';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { ManageSection } from './ManageSection';

const store = vi.hoisted(() => ({
  services: [] as Service[],
  calls: [] as unknown[][],
  failing: new Set<string>(),
}));

function record(name: string, args: unknown[]) {
  store.calls.push([name, ...args]);
  if (store.failing.has(name)) throw new Error('database is locked');
}

vi.mock('../data', () => ({
  getServices: async () => {
    record('getServices', []);
    return [...store.services].sort((a, b) => (a.name < b.name ? -1 : 1));
  },
  addService: async (...args: [string, string, string, number, number, string]) => {
    record('addService', args);
    const [name, icon, color, price, durationMinutes, captureKind] = args;
    store.services.push({ id: 10 + store.services.length, name, icon, color, price, durationMinutes, captureKind });
    return 10;
  },
  updateService: async (...args: [number, string, string, string, number, number]) => {
    record('updateService', args);
    const [id, name, icon, color, price, durationMinutes] = args;
    store.services = store.services.map((s) => (s.id === id ? { ...s, name, icon, color, price, durationMinutes } : s));
  },
  deleteService: async (id: number) => {
    record('deleteService', [id]);
    store.services = store.services.filter((s) => s.id !== id);
  },
}));
vi.mock('../shell/api/useModuleEnabled', () => ({ useModuleEnabled: () => false }));

const CATALOGUE: Service[] = [
  { id: 1, name: 'Konsultë', icon: 'clipboardPulse', color: 'blue', price: 0, durationMinutes: 15, captureKind: 'consultation' },
  { id: 2, name: 'Check-up', icon: 'heartPulse', color: 'red', price: 12.5, durationMinutes: 20, captureKind: 'pediatric' },
  { id: 3, name: 'Injection', icon: 'nothing', color: 'green', price: 15, durationMinutes: 5, captureKind: 'simple' },
];

let alerts: string[];

beforeEach(async () => {
  store.services = CATALOGUE.map((s) => ({ ...s }));
  store.calls = [];
  store.failing = new Set();
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  alerts = [];
  vi.spyOn(window, 'alert').mockImplementation((message?: unknown) => void alerts.push(String(message)));
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

async function show() {
  renderInTheme(<ManageSection />, { strict: false });
  await waitFor(() => expect(screen.queryAllByTestId('service-row').length).toBe(store.services.length));
}

const rows = () =>
  screen.getAllByTestId('service-row').map((row) => {
    const part = (id: string) => row.querySelector(`[data-testid="${id}"]`)?.textContent ?? null;
    const tile = row.querySelector<HTMLElement>('[data-testid="service-icon-tile"]')!;
    return [part('service-row-name'), part('service-row-tag'), part('service-row-duration'), part('service-row-price'), tile.dataset.icon, tile.style.width];
  });
const inRow = (name: string, testId: string) =>
  screen.getAllByTestId('service-row').find((row) => row.textContent?.startsWith(name))!.querySelector<HTMLElement>(`[data-testid="${testId}"]`)!;
const type = (testId: string, value: string) => fireEvent.change(screen.getByTestId(testId), { target: { value } });
const writes = () => store.calls.filter(([name]) => name !== 'getServices');
const reads = () => store.calls.filter(([name]) => name === 'getServices').length;

describe('the catalogue list', () => {
  it('lists the services in the store\u2019s order with the 28 px tile, the kind tag, the length and a price only when not zero', async () => {
    await show();
    expect(rows()).toEqual([
      ['Check-up', 'Pediatric', '20 min', '€12.5', 'heartPulse', '28px'],
      ['Injection', null, '5 min', '€15', 'stethoscope', '28px'],
      ['Konsultë', 'Consultation', '15 min', null, 'clipboardPulse', '28px'],
    ]);
  });

  it.each([
    ['an empty catalogue', false],
    ['a failed first load', true],
  ])('shows "No services yet." for %s', async (_case, fails) => {
    store.services = [];
    if (fails) store.failing.add('getServices');
    renderInTheme(<ManageSection />, { strict: false });
    await waitFor(() => expect(reads()).toBe(1));
    expect(screen.getByTestId('service-list-empty').textContent).toBe('No services yet.');
  });
});

describe('saving', () => {
  it('adds a service with its kind and lists it from the reloaded catalogue', async () => {
    await show();
    fireEvent.click(screen.getByTestId('service-create'));
    await screen.findByTestId('service-dialog');
    type('service-dialog-name', ' Ultrasound ');
    type('service-dialog-type', 'consultation');
    fireEvent.click(screen.getByTestId('service-dialog-submit'));
    await waitFor(() => expect(rows().map((row) => row[0])).toContain('Ultrasound'));
    expect(writes()).toEqual([['addService', 'Ultrasound', 'stethoscope', 'gray', 0, 15, 'consultation']]);
    expect(reads()).toBe(2);
    await waitFor(() => expect(screen.queryByTestId('service-dialog')).toBeNull());
  });

  it('edits without sending the capture kind, and the renamed service moves to its place in name order', async () => {
    await show();
    fireEvent.click(inRow('Check-up', 'service-row-edit'));
    await screen.findByTestId('service-dialog');
    type('service-dialog-name', 'Vaccination');
    fireEvent.click(screen.getByTestId('service-dialog-submit'));
    await waitFor(() => expect(rows().map((row) => row[0])).toEqual(['Injection', 'Konsultë', 'Vaccination']));
    expect(writes()).toEqual([['updateService', 2, 'Vaccination', 'heartPulse', 'red', 12.5, 20]]);
    expect(rows()[2][1]).toBe('Pediatric');
  });

  it.each([
    ['an added', 'addService', () => fireEvent.click(screen.getByTestId('service-create')), 'Failed to add the service. Please try again.'],
    ['an edited', 'updateService', () => fireEvent.click(inRow('Injection', 'service-row-edit')), 'Failed to save the service. Please try again.'],
  ])('tells that %s service could not be stored, and stays open with its entries', async (_, write, open, message) => {
    store.failing.add(write);
    await show();
    open();
    await screen.findByTestId('service-dialog');
    type('service-dialog-name', 'Ultrasound');
    fireEvent.click(screen.getByTestId('service-dialog-submit'));
    await waitFor(() => expect((screen.getByTestId('service-dialog-submit') as HTMLButtonElement).disabled).toBe(false));
    await act(async () => undefined);
    expect((screen.getByTestId('service-dialog-name') as HTMLInputElement).value).toBe('Ultrasound');
    expect(reads()).toBe(1);
    expect(alerts).toEqual([message]);
    // Once the store takes writes again, the same press goes through.
    store.failing.clear();
    fireEvent.click(screen.getByTestId('service-dialog-submit'));
    await waitFor(() => expect(screen.queryByTestId('service-dialog')).toBeNull());
    expect(rows().map((row) => row[0])).toContain('Ultrasound');
  });

  it('closes as after success when only the reload after a stored service fails, so it is not stored twice', async () => {
    await show();
    store.failing.add('getServices');
    fireEvent.click(screen.getByTestId('service-create'));
    await screen.findByTestId('service-dialog');
    type('service-dialog-name', 'Ultrasound');
    fireEvent.click(screen.getByTestId('service-dialog-submit'));
    await waitFor(() => expect(screen.queryByTestId('service-dialog')).toBeNull());
    expect(writes()).toHaveLength(1);
  });
});

describe('deleting', () => {
  it('asks first, then deletes, reloads and closes; Cancel deletes nothing', async () => {
    await show();
    fireEvent.click(inRow('Injection', 'service-row-delete'));
    await screen.findByTestId('delete-service-dialog');
    expect(screen.getByTestId('delete-service-body').textContent).toBe('This will permanently delete "Injection". This cannot be undone.');
    fireEvent.click(screen.getByTestId('delete-service-cancel'));
    await waitFor(() => expect(screen.queryByTestId('delete-service-dialog')).toBeNull());
    fireEvent.click(inRow('Injection', 'service-row-delete'));
    await screen.findByTestId('delete-service-dialog');
    fireEvent.click(screen.getByTestId('delete-service-confirm'));
    await waitFor(() => expect(rows().map((row) => row[0])).toEqual(['Check-up', 'Konsultë']));
    expect(writes()).toEqual([['deleteService', 3]]);
    await waitFor(() => expect(screen.queryByTestId('delete-service-dialog')).toBeNull());
  });

  it('keeps the confirmation open when the deletion fails, and says so', async () => {
    store.failing.add('deleteService');
    await show();
    fireEvent.click(inRow('Injection', 'service-row-delete'));
    await screen.findByTestId('delete-service-dialog');
    fireEvent.click(screen.getByTestId('delete-service-confirm'));
    await waitFor(() => expect(writes()).toHaveLength(1));
    await act(async () => new Promise((resolve) => setTimeout(resolve, 20)));
    expect(screen.getByTestId('delete-service-dialog')).toBeTruthy();
    expect(reads()).toBe(1);
    expect(alerts).toEqual(['Failed to remove the service. Please try again.']);
  });
});
