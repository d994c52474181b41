// @vitest-environment jsdom
// On a fake data store.
import { MantineProvider } from '@mantine/core';
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { computeAccessibleDescription, computeAccessibleName } from 'dom-accessibility-api';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Service } from '../data';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { AddServiceDialog } from './AddServiceDialog';

const store = vi.hoisted(() => ({
  services: [] as Service[],
  reads: [] as Array<(list: Service[]) => void>,
  added: [] as unknown[],
  addFails: false,
  release: null as null | (() => void),
}));
vi.mock('../data', () => ({
  getServices: () => new Promise<Service[]>((resolve) => store.reads.push(resolve)),
  addSessionService: async (input: unknown) => {
    store.added.push(input);
    if (store.release === null) await new Promise<void>((resolve) => (store.release = resolve));
    if (store.addFails) throw new Error('database is locked');
    return 40 + store.added.length;
  },
}));

const CATALOGUE: Service[] = [
  { id: 1, name: 'Konsultë', icon: 'clipboardPulse', color: 'blue', price: 0, durationMinutes: 15, captureKind: 'consultation' },
  { id: 2, name: 'Vaksinim', icon: 'Syringe', color: 'teal', price: 12.5, durationMinutes: 10, captureKind: 'pediatric' },
  { id: 3, name: 'Fashë', icon: '', color: '', price: 37.5, durationMinutes: 20, captureKind: 'simple' },
];

let calls: string[];
function show(open = true) {
  const element = (isOpen: boolean) => (
    <AddServiceDialog open={isOpen} onOpenChange={(next) => calls.push(`open ${next}`)} sessionId={7} onPicked={(id) => calls.push(`picked ${id}`)} />
  );
  const view = renderInTheme(element(open), { strict: false });
  return { setOpen: (isOpen: boolean) => view.rerender(<MantineProvider>{element(isOpen)}</MantineProvider>) };
}
async function answer(list: Service[], read = store.reads.length - 1) {
  await act(async () => store.reads[read](list));
}
const texts = (id: string) => screen.queryAllByTestId(id).map((element) => element.textContent);

beforeEach(async () => {
  store.reads = [];
  store.added = [];
  store.addFails = false;
  store.release = () => undefined;
  calls = [];
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the add-service dialog', () => {
  it('lists every service of the catalogue, whatever its kind, after a spinner', async () => {
    show();
    expect(screen.getByTestId('add-service-loading')).toBeTruthy();
    await answer(CATALOGUE);
    expect(texts('add-service-name')).toEqual(['Konsultë', 'Vaksinim', 'Fashë']);
    expect(texts('add-service-tag')).toEqual(['Consultation', 'Pediatric']);
    expect(texts('add-service-duration')).toEqual(['15 min', '10 min', '20 min']);
    expect(texts('add-service-price')).toEqual(['€0', '€12.5', '€37.5']);
    expect(screen.getAllByTestId('service-icon-tile').map((tile) => `${tile.dataset.icon} ${tile.dataset.color}`)).toEqual([
      'clipboardPulse blue',
      'stethoscope teal',
      'stethoscope gray',
    ]);
  });

  it('says so when the catalogue is empty, with only the Close button', async () => {
    show();
    await answer([]);
    expect(screen.getByTestId('add-service-empty').textContent).toBe('No services configured. Add them in Settings.');
    fireEvent.click(screen.getByTestId('add-service-close'));
    expect(calls).toEqual(['open false']);
  });

  it('is named by its title and described by one short sentence, not by its list', async () => {
    show();
    await answer(CATALOGUE);
    const dialog = screen.getByRole('dialog');
    expect(computeAccessibleName(dialog)).toBe('Add Service');
    expect(computeAccessibleDescription(dialog)).toBe('Choose a service to add to this visit.');
    expect(screen.getByTestId('add-service-description').textContent).toBe('Choose a service to add to this visit.');
  });

  it('puts focus on the first entry once the list is there', async () => {
    show();
    await answer(CATALOGUE);
    expect(document.activeElement).toBe(screen.getAllByTestId('add-service-option')[0]);
  });

  it.each([
    ['the key that opened it, pressed again at once', 100, false],
    ['a key pressed once the list has been there a moment', 700, true],
  ])('takes an Enter on the first entry only when it is not %s', async (_, later, taken) => {
    const now = vi.spyOn(performance, 'now').mockReturnValue(1_000);
    show();
    await answer(CATALOGUE);
    now.mockReturnValue(1_000 + later);
    // A key the entry keeps for itself is one whose default action, the click, is prevented.
    expect(fireEvent.keyDown(screen.getAllByTestId('add-service-option')[0], { key: 'Enter' })).toBe(taken);
  });

  it('adds a pick as a draft, then closes and hands the new id on', async () => {
    show();
    await answer(CATALOGUE);
    fireEvent.click(screen.getAllByTestId('add-service-option')[1]);
    await waitFor(() => expect(calls).toEqual(['open false', 'picked 41']));
    expect(store.added).toEqual([
      { sessionId: 7, serviceId: 2, name: 'Vaksinim', icon: 'Syringe', color: 'teal', price: 12.5, kind: 'pediatric', status: 'draft' },
    ]);
  });

  it('adds one service for a double click', async () => {
    store.release = null;
    show();
    await answer(CATALOGUE);
    const [first, second] = screen.getAllByTestId('add-service-option');
    fireEvent.click(first);
    fireEvent.click(first);
    fireEvent.click(second);
    await act(async () => store.release!());
    await waitFor(() => expect(calls).toEqual(['open false', 'picked 41']));
    expect(store.added).toHaveLength(1);
  });

  it('stays open with its list when the addition fails, says so, and takes another pick', async () => {
    store.addFails = true;
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const alerts: string[] = [];
    vi.spyOn(window, 'alert').mockImplementation((text) => void alerts.push(String(text)));
    show();
    await answer(CATALOGUE);
    fireEvent.click(screen.getAllByTestId('add-service-option')[0]);
    await waitFor(() => expect(store.added).toHaveLength(1));
    await act(async () => undefined);
    expect(calls).toEqual([]);
    expect(alerts).toEqual(['Failed to add the service. Please try again.']);
    expect(texts('add-service-name')).toHaveLength(3);
    store.addFails = false;
    fireEvent.click(screen.getAllByTestId('add-service-option')[0]);
    await waitFor(() => expect(calls).toEqual(['open false', 'picked 42']));
  });

  it('reads the catalogue at every opening and drops an answer that comes after closing', async () => {
    const dialog = show();
    await answer(CATALOGUE);
    dialog.setOpen(false);
    dialog.setOpen(true);
    expect(store.reads).toHaveLength(2);
    expect(screen.getByTestId('add-service-loading')).toBeTruthy();
    dialog.setOpen(false);
    dialog.setOpen(true);
    expect(store.reads).toHaveLength(3);
    await answer([CATALOGUE[0]], 1);
    expect(screen.getByTestId('add-service-loading')).toBeTruthy();
    await answer([CATALOGUE[2]], 2);
    expect(texts('add-service-name')).toEqual(['Fashë']);
  });
});
