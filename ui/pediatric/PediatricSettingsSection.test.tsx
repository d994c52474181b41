// @vitest-environment jsdom
// The vaccine schedule editor on a fake data store that lists its rows as the real one does (by
// sort order, then dose number) and deletes softly: each case acts through the dialogs and checks
// the writes made and the cards shown afterwards.
import { act, cleanup, fireEvent, screen, waitFor, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { VaccineScheduleDose } from '../data';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { PediatricSettingsSection } from './PediatricSettingsSection';

const store = vi.hoisted(() => ({
  rows: [] as Array<{ id: number; vaccineName: string; doseNumber: number; dueMonths: number; sortOrder: number; deleted: boolean }>,
  writes: [] as unknown[][],
  failing: false,
  /** While set, each write waits for it to be called. */
  held: null as null | Promise<void>,
}));

async function write(name: string, args: unknown[], change: () => void) {
  store.writes.push([name, ...args]);
  if (store.held) await store.held;
  if (store.failing) throw new Error('database is locked');
  change();
}

vi.mock('../data', () => ({
  getVaccineSchedule: async () =>
    store.rows
      .filter((r) => !r.deleted)
      .sort((a, b) => a.sortOrder - b.sortOrder || a.doseNumber - b.doseNumber || a.id - b.id)
      .map(({ deleted: _deleted, ...row }) => row),
  addVaccineScheduleDose: (vaccineName: string, doseNumber: number, dueMonths: number, sortOrder: number) =>
    write('add', [vaccineName, doseNumber, dueMonths, sortOrder], () =>
      store.rows.push({ id: store.rows.length + 1, vaccineName, doseNumber, dueMonths, sortOrder, deleted: false }),
    ),
  updateVaccineScheduleDose: (id: number, vaccineName: string, doseNumber: number, dueMonths: number) =>
    write('update', [id, vaccineName, doseNumber, dueMonths], () => Object.assign(store.rows.find((r) => r.id === id)!, { vaccineName, doseNumber, dueMonths })),
  renameVaccineScheduleGroup: (oldName: string, newName: string) =>
    write('rename', [oldName, newName], () => store.rows.filter((r) => r.vaccineName === oldName).forEach((r) => (r.vaccineName = newName))),
  deleteVaccineScheduleDose: (id: number) => write('deleteDose', [id], () => (store.rows.find((r) => r.id === id)!.deleted = true)),
  deleteVaccineScheduleGroup: (name: string) =>
    write('deleteGroup', [name], () => store.rows.filter((r) => r.vaccineName === name).forEach((r) => (r.deleted = true))),
}));

function seed(rows: Array<Omit<VaccineScheduleDose, 'id'>>) {
  store.rows = rows.map((row, i) => ({ ...row, id: i + 1, deleted: false }));
}
const SCHEDULE: Array<Omit<VaccineScheduleDose, 'id'>> = [
  { vaccineName: 'HepB', doseNumber: 1, dueMonths: 0, sortOrder: 0 },
  { vaccineName: 'RV', doseNumber: 1, dueMonths: 2, sortOrder: 1 },
  { vaccineName: 'RV', doseNumber: 2, dueMonths: 4, sortOrder: 1 },
  { vaccineName: 'RV', doseNumber: 3, dueMonths: 6, sortOrder: 1 },
  { vaccineName: 'MMR', doseNumber: 1, dueMonths: 12, sortOrder: 2 },
];

let alerts: string[];

beforeEach(async () => {
  seed(SCHEDULE);
  store.writes = [];
  store.failing = false;
  store.held = null;
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  alerts = [];
  vi.spyOn(window, 'alert').mockImplementation((message?: unknown) => void alerts.push(String(message)));
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const NOT_SAVED = 'Failed to save changes. Please try again.';
const NOT_DELETED = 'Failed to delete from the schedule. Please try again.';

/** Each card as its name and its doses ("1@2": dose 1 due at 2 months). */
const cards = () =>
  screen.queryAllByTestId('schedule-card').map((card) => [
    within(card).getByTestId('schedule-card-name').textContent,
    ...within(card)
      .queryAllByTestId('schedule-dose')
      .map((dose) => {
        const number = within(dose).getByTestId('schedule-dose-label').textContent!.replace('Dose ', '');
        const due = within(dose).getByTestId('schedule-dose-due').textContent!.replace(/Due at (\d+) months/, '$1');
        return `${number}@${due}`;
      }),
  ]);
const card = (name: string) => screen.getAllByTestId('schedule-card').find((c) => c.dataset.vaccine === name)!;
const inCard = (name: string, id: string, index = 0) => within(card(name)).getAllByTestId(id)[index];
const field = (id: string) => screen.getByTestId(id) as HTMLInputElement;
const type = (id: string, value: string) => fireEvent.change(field(id), { target: { value } });
const dialogOpen = () => screen.queryByTestId('schedule-dialog') !== null;

async function show() {
  renderInTheme(<PediatricSettingsSection />, { strict: false });
  await screen.findByTestId('pediatric-settings-section');
}
async function click(element: HTMLElement) {
  await act(async () => {
    fireEvent.click(element);
  });
}
/** Clicks what opens a dialog and waits until the dialog is shown. */
async function opens(element: HTMLElement, dialog: 'schedule-dialog' | 'schedule-delete-dialog') {
  await click(element);
  await screen.findByTestId(dialog);
}
const save = () => click(screen.getByTestId('schedule-dialog-save'));
const confirm = () => click(screen.getByTestId('schedule-delete-confirm'));

interface EditorCase {
  name: string;
  steps: () => Promise<void>;
  writes: unknown[][];
  cards: Array<Array<string | null>>;
  open: boolean;
}

describe('the vaccine schedule editor', () => {
  it.each<EditorCase>([
    {
      name: 'deleting the only dose of a vaccine removes its card',
      steps: async () => {
        await opens(inCard('MMR', 'schedule-dose-delete'), 'schedule-delete-dialog');
        expect(screen.getByTestId('schedule-delete-body').textContent).toBe(
          'This will remove dose 1 of "MMR" from the schedule. Already-recorded vaccinations are not affected.',
        );
        await confirm();
      },
      writes: [['deleteDose', 5]],
      cards: [['HepB', '1@0'], ['RV', '1@2', '2@4', '3@6']],
      open: false,
    },
    {
      name: 'after deleting dose 2, Add Dose proposes dose 4 at the last dose\u2019s age and the group\u2019s index',
      steps: async () => {
        await opens(inCard('RV', 'schedule-dose-delete', 1), 'schedule-delete-dialog');
        await confirm();
        await opens(inCard('RV', 'schedule-add-dose'), 'schedule-dialog');
        expect([field('schedule-dialog-dose').value, field('schedule-dialog-due').value]).toEqual(['4', '6']);
        expect(screen.queryByTestId('schedule-dialog-name')).toBeNull();
        await save();
      },
      writes: [['deleteDose', 3], ['add', 'RV', 4, 6, 1]],
      cards: [['HepB', '1@0'], ['RV', '1@2', '3@6', '4@6'], ['MMR', '1@12']],
      open: false,
    },
    {
      name: 'Add Vaccine with an existing name (after trimming) adds to that vaccine with the count of vaccines as its sort order',
      steps: async () => {
        await opens(screen.getByTestId('schedule-add-vaccine'), 'schedule-dialog');
        expect([field('schedule-dialog-name').value, field('schedule-dialog-dose').value, field('schedule-dialog-due').value]).toEqual(['', '1', '0']);
        type('schedule-dialog-name', '  HepB ');
        type('schedule-dialog-dose', '2');
        type('schedule-dialog-due', '1');
        await save();
      },
      writes: [['add', 'HepB', 2, 1, 3]],
      cards: [['HepB', '1@0', '2@1'], ['RV', '1@2', '2@4', '3@6'], ['MMR', '1@12']],
      open: false,
    },
    {
      name: 'renaming to the name of another vaccine merges the two',
      steps: async () => {
        await opens(inCard('MMR', 'schedule-rename'), 'schedule-dialog');
        expect(field('schedule-dialog-name').value).toBe('MMR');
        type('schedule-dialog-name', 'RV');
        await save();
      },
      writes: [['rename', 'MMR', 'RV']],
      cards: [['HepB', '1@0'], ['RV', '1@2', '1@12', '2@4', '3@6']],
      open: false,
    },
    {
      name: 'a rename that changes only the letter case is written',
      steps: async () => {
        await opens(inCard('RV', 'schedule-rename'), 'schedule-dialog');
        type('schedule-dialog-name', 'rv');
        await save();
      },
      writes: [['rename', 'RV', 'rv']],
      cards: [['HepB', '1@0'], ['rv', '1@2', '2@4', '3@6'], ['MMR', '1@12']],
      open: false,
    },
    {
      name: 'a new name equal to the old one after trimming closes the dialog without a write',
      steps: async () => {
        await opens(inCard('RV', 'schedule-rename'), 'schedule-dialog');
        type('schedule-dialog-name', '  RV  ');
        await save();
      },
      writes: [],
      cards: [['HepB', '1@0'], ['RV', '1@2', '2@4', '3@6'], ['MMR', '1@12']],
      open: false,
    },
    {
      name: 'an edit to a dose number already in the group is accepted and both are listed',
      steps: async () => {
        await opens(inCard('RV', 'schedule-dose-edit', 2), 'schedule-dialog');
        expect([field('schedule-dialog-dose').value, field('schedule-dialog-due').value]).toEqual(['3', '6']);
        type('schedule-dialog-dose', '1');
        await save();
      },
      writes: [['update', 4, 'RV', 1, 6]],
      cards: [['HepB', '1@0'], ['RV', '1@2', '1@6', '2@4'], ['MMR', '1@12']],
      open: false,
    },
    {
      name: 'a fractional number is read as its whole part',
      steps: async () => {
        await opens(inCard('HepB', 'schedule-dose-edit'), 'schedule-dialog');
        type('schedule-dialog-dose', '2.7');
        type('schedule-dialog-due', '1.9');
        await save();
      },
      writes: [['update', 1, 'HepB', 2, 1]],
      cards: [['HepB', '2@1'], ['RV', '1@2', '2@4', '3@6'], ['MMR', '1@12']],
      open: false,
    },
    {
      name: 'a dose number of 0, below 0 or missing, a negative or missing age, and a blank name stop the save silently',
      steps: async () => {
        await opens(screen.getByTestId('schedule-add-vaccine'), 'schedule-dialog');
        type('schedule-dialog-name', 'Test');
        for (const [dose, due] of [['0', '1'], ['-1', '1'], ['', '1'], ['1', '-1'], ['1', ''], ['x', '1']]) {
          type('schedule-dialog-dose', dose);
          type('schedule-dialog-due', due);
          await act(async () => {
            fireEvent.submit(screen.getByTestId('schedule-dialog'));
          });
        }
        type('schedule-dialog-dose', '1');
        type('schedule-dialog-name', '   ');
        expect((screen.getByTestId('schedule-dialog-save') as HTMLButtonElement).disabled).toBe(true);
        await act(async () => {
          fireEvent.submit(screen.getByTestId('schedule-dialog'));
        });
        await click(screen.getByTestId('schedule-dialog-cancel'));
        await waitFor(() => expect(dialogOpen()).toBe(false));
        await opens(inCard('HepB', 'schedule-dose-edit'), 'schedule-dialog');
        type('schedule-dialog-dose', '0');
        await save();
      },
      writes: [],
      cards: [['HepB', '1@0'], ['RV', '1@2', '2@4', '3@6'], ['MMR', '1@12']],
      open: true,
    },
    {
      name: 'deleting a vaccine through its confirmation removes every dose of it',
      steps: async () => {
        await opens(inCard('RV', 'schedule-delete-vaccine'), 'schedule-delete-dialog');
        expect(screen.getByTestId('schedule-delete-body').textContent).toBe(
          'This will remove "RV" and all its doses from the schedule. Already-recorded vaccinations are not affected.',
        );
        await confirm();
      },
      writes: [['deleteGroup', 'RV']],
      cards: [['HepB', '1@0'], ['MMR', '1@12']],
      open: false,
    },
  ])('$name', async ({ steps, writes, cards: shown, open }) => {
    await show();
    await steps();
    await waitFor(() => expect(cards()).toEqual(shown));
    expect(store.writes).toEqual(writes);
    await waitFor(() => expect(dialogOpen() || screen.queryByTestId('schedule-delete-dialog') !== null).toBe(open));
  });

  it('keeps the dialog and its values when the write fails, and lists nothing new', async () => {
    await show();
    store.failing = true;
    await opens(screen.getByTestId('schedule-add-vaccine'), 'schedule-dialog');
    type('schedule-dialog-name', 'Test');
    type('schedule-dialog-due', '3');
    await save();
    expect(store.writes).toEqual([['add', 'Test', 1, 3, 3]]);
    expect([field('schedule-dialog-name').value, field('schedule-dialog-dose').value, field('schedule-dialog-due').value]).toEqual(['Test', '1', '3']);
    expect((screen.getByTestId('schedule-dialog-save') as HTMLButtonElement).disabled).toBe(false);
    expect(cards()).toHaveLength(3);
    expect(alerts).toEqual([NOT_SAVED]);
  });

  it.each<[string, string, 'schedule-dialog' | 'schedule-delete-dialog', () => void, () => Promise<void>, string]>([
    ['an edited dose', 'schedule-dose-edit', 'schedule-dialog', () => void type('schedule-dialog-due', '5'), save, NOT_SAVED],
    ['a renamed vaccine', 'schedule-rename', 'schedule-dialog', () => void type('schedule-dialog-name', 'RV5'), save, NOT_SAVED],
    ['a deleted dose', 'schedule-dose-delete', 'schedule-delete-dialog', () => undefined, confirm, NOT_DELETED],
    ['a deleted vaccine', 'schedule-delete-vaccine', 'schedule-delete-dialog', () => undefined, confirm, NOT_DELETED],
  ])('tells %s that could not be stored, and keeps its dialog open', async (_, button, dialog, fill, press, message) => {
    await show();
    store.failing = true;
    await opens(inCard('RV', button), dialog);
    fill();
    await press();
    expect(store.writes).toHaveLength(1);
    expect(alerts).toEqual([message]);
    expect(screen.queryByTestId(dialog)).not.toBeNull();
    expect(cards()).toEqual([['HepB', '1@0'], ['RV', '1@2', '2@4', '3@6'], ['MMR', '1@12']]);
  });

  it('ignores Escape and a second save while saving, and closes once the write is done', async () => {
    await show();
    let release = () => undefined as void;
    store.held = new Promise<void>((resolve) => (release = resolve));
    await opens(inCard('MMR', 'schedule-rename'), 'schedule-dialog');
    type('schedule-dialog-name', 'MMR II');
    await save();
    expect((screen.getByTestId('schedule-dialog-save') as HTMLButtonElement).disabled).toBe(true);
    expect((screen.getByTestId('schedule-dialog-cancel') as HTMLButtonElement).disabled).toBe(true);
    await act(async () => {
      fireEvent.keyDown(screen.getByTestId('schedule-dialog'), { key: 'Escape' });
      fireEvent.submit(screen.getByTestId('schedule-dialog'));
    });
    // A dismissal would clear the dialog's state, and with it the field, at once.
    expect(field('schedule-dialog-name').value).toBe('MMR II');
    await act(async () => release());
    await waitFor(() => expect(dialogOpen()).toBe(false));
    expect(store.writes).toEqual([['rename', 'MMR', 'MMR II']]);
    await waitFor(() => expect(cards().at(-1)?.[0]).toBe('MMR II'));
  });

  it('shows the title, the hint and the empty text when every row is deleted, and nothing before the first answer', async () => {
    seed([]);
    renderInTheme(<PediatricSettingsSection />, { strict: false });
    expect(screen.queryByTestId('pediatric-settings-section')).toBeNull();
    expect((await screen.findByTestId('schedule-empty')).textContent).toBe('No vaccines configured. Add one to start building your schedule.');
    expect(screen.getByTestId('pediatric-settings-section').textContent).toContain('Vaccination Schedule');
  });
});
