// @vitest-environment jsdom
// The pediatric visit form on a fake data store whose reads wait until the test answers them:
// the measurement filter, the dose checklist, the disabled form and a stale answer after a change
// of patient.
import { MantineProvider } from '@mantine/core';
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Vaccination, VaccineScheduleDose } from '../data';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { measurementText } from './measurementText';
import { EMPTY_PEDIATRIC_VALUE, type PediatricValue, type VaccineGiven } from '../formValues/pediatricValue';
import { PediatricVisitForm } from './PediatricVisitForm';

const store = vi.hoisted(() => ({
  vaccinations: [] as Array<{ patientId: number; answer: (list: Vaccination[]) => void; fail: (e: Error) => void }>,
  schedules: [] as Array<{ answer: (list: VaccineScheduleDose[]) => void; fail: (e: Error) => void }>,
}));
vi.mock('../data', () => ({
  getTextSuggestions: async () => [],
  indexFieldText: async () => undefined,
  getPatientVaccinations: (patientId: number) => new Promise((answer, fail) => store.vaccinations.push({ patientId, answer, fail })),
  getVaccineSchedule: () => new Promise((answer, fail) => store.schedules.push({ answer, fail })),
}));

const row = (id: number, vaccineName: string, doseNumber: number): VaccineScheduleDose => ({ id, vaccineName, doseNumber, dueMonths: 0, sortOrder: 0 });
const SCHEDULE = [row(1, 'HepB', 1), row(2, 'HepB', 2), row(3, 'RV', 2), row(4, 'RV', 1)];
const given = (vaccineKey: string, doseNumber: number): Vaccination => ({ id: doseNumber, vaccineKey, doseNumber, administeredAt: '2026-01-05', notes: null });

let reports: PediatricValue[];
function Owner({ initial, patientId, disabled = false }: { initial: PediatricValue; patientId?: number; disabled?: boolean }) {
  const [value, setValue] = useState(initial);
  return (
    <PediatricVisitForm
      value={value}
      disabled={disabled}
      patientId={patientId}
      onChange={(next) => {
        reports.push(next);
        setValue(next);
      }}
    />
  );
}

async function answer(patientId: number, vaccinations: Vaccination[], schedule: VaccineScheduleDose[]) {
  await act(async () => {
    store.vaccinations.filter((p) => p.patientId === patientId).forEach((p) => p.answer(vaccinations));
    store.schedules.forEach((p) => p.answer(schedule));
  });
}

/** Each shown vaccine with its doses as label, ticked (x) or not (-), and locked (L). */
const checklist = () =>
  screen.queryAllByTestId('vaccine-group').map((group) => [
    group.dataset.vaccine,
    ...[...group.querySelectorAll<HTMLInputElement>('[data-testid="vaccine-dose"]')].map(
      (box) => `${box.dataset.dose}${box.checked ? 'x' : '-'}${box.disabled ? 'L' : ''}`,
    ),
  ]);
const doseBox = (vaccine: string, dose: number) =>
  screen.getAllByTestId('vaccine-group').find((g) => g.dataset.vaccine === vaccine)!.querySelector<HTMLInputElement>(`[data-dose="${dose}"]`)!;
const dosesOf = (value: PediatricValue) => value.vaccinesGiven;

beforeEach(async () => {
  reports = [];
  store.vaccinations.length = 0;
  store.schedules.length = 0;
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the measurement filter', () => {
  it.each([
    ['3,5', '3.5'],
    ['36,6', '36.6'],
    ['7.5 kg', '7.5'],
    ['abc', ''],
    ['-2', '2'],
    ['1..2', '1..2'],
    ['1,2.3', '1.2.3'],
    ['', ''],
  ])('keeps %j as %j', (typed, kept) => {
    expect(measurementText(typed)).toBe(kept);
  });

  it('stores a comma typed into each of the four fields as a full stop and leaves the other fields as they were', () => {
    renderInTheme(<Owner initial={{ ...EMPTY_PEDIATRIC_VALUE, notes: 'Well' }} />);
    for (const field of ['weightKg', 'lengthCm', 'headCircumferenceCm', 'temperature'] as const) {
      fireEvent.change(screen.getByTestId(`pediatric-${field}`), { target: { value: '3,5x' } });
    }
    expect(reports.at(-1)).toEqual({ ...EMPTY_PEDIATRIC_VALUE, notes: 'Well', weightKg: '3.5', lengthCm: '3.5', headCircumferenceCm: '3.5', temperature: '3.5' });
    expect((screen.getByTestId('pediatric-weightKg') as HTMLInputElement).value).toBe('3.5');
  });
});

interface ChecklistCase {
  name: string;
  selected: unknown[];
  recorded: Vaccination[];
  schedule?: VaccineScheduleDose[];
  clicks: Array<[string, number]>;
  shown: Array<Array<string | undefined>>;
  reported: unknown[];
}

const OLD_ENTRY = { vaccineName: 'Retired vaccine', doseNumber: 1 };
const BAD_ENTRY = { vaccineName: 'HepB', doseNumber: '2' };

describe('the dose checklist', () => {
  it.each<ChecklistCase>([
    {
      name: 'a recorded dose is ticked and locked even when it is also selected, and a click leaves it; a selected one is ticked and free',
      selected: [{ vaccineName: 'HepB', doseNumber: 1 }, { vaccineName: 'RV', doseNumber: 2 }],
      recorded: [given('HepB', 1)],
      clicks: [['HepB', 1]],
      shown: [['HepB', '1xL', '2-'], ['RV', '1-', '2x']],
      reported: [{ vaccineName: 'HepB', doseNumber: 1 }, { vaccineName: 'RV', doseNumber: 2 }],
    },
    {
      name: 'ticking appends in ticking order',
      selected: [],
      recorded: [],
      clicks: [['RV', 2], ['HepB', 1]],
      shown: [['HepB', '1x', '2-'], ['RV', '1-', '2x']],
      reported: [{ vaccineName: 'RV', doseNumber: 2 }, { vaccineName: 'HepB', doseNumber: 1 }],
    },
    {
      name: 'unticking removes every entry of that dose, and ticking it again appends it at the end',
      selected: [{ vaccineName: 'RV', doseNumber: 1 }, { vaccineName: 'HepB', doseNumber: 2 }, { vaccineName: 'RV', doseNumber: 1 }],
      recorded: [],
      clicks: [['RV', 1], ['HepB', 1], ['RV', 1]],
      shown: [['HepB', '1x', '2x'], ['RV', '1x', '2-']],
      reported: [{ vaccineName: 'HepB', doseNumber: 2 }, { vaccineName: 'HepB', doseNumber: 1 }, { vaccineName: 'RV', doseNumber: 1 }],
    },
    {
      name: 'entries and records of names not in the schedule, and entries that are not a name and a whole number, are kept unshown',
      selected: [OLD_ENTRY, BAD_ENTRY],
      recorded: [given('Retired vaccine', 2)],
      clicks: [['HepB', 2]],
      shown: [['HepB', '1-', '2x'], ['RV', '1-', '2-']],
      reported: [OLD_ENTRY, BAD_ENTRY, { vaccineName: 'HepB', doseNumber: 2 }],
    },
    {
      name: 'an empty schedule shows the label and the hint only',
      selected: [OLD_ENTRY],
      recorded: [],
      schedule: [],
      clicks: [],
      shown: [],
      reported: [OLD_ENTRY],
    },
  ])('$name', async ({ selected, recorded, schedule = SCHEDULE, clicks, shown, reported }) => {
    renderInTheme(<Owner initial={{ ...EMPTY_PEDIATRIC_VALUE, vaccinesGiven: selected as VaccineGiven[] }} patientId={7} />);
    await answer(7, recorded, schedule);
    expect(screen.getByTestId('vaccines-given').textContent).toContain('Check off any doses administered during this visit.');
    for (const [vaccine, dose] of clicks) fireEvent.click(doseBox(vaccine, dose));
    expect(checklist()).toEqual(shown);
    expect(reports.length === 0 ? selected : dosesOf(reports.at(-1)!)).toEqual(reported);
  });

  it('is absent without a patient, and asks for no schedule; the measurements still work', async () => {
    renderInTheme(<Owner initial={EMPTY_PEDIATRIC_VALUE} />);
    await act(async () => undefined);
    expect(store.schedules).toHaveLength(0);
    expect(screen.queryByTestId('vaccines-given')).toBeNull();
    fireEvent.change(screen.getByTestId('pediatric-weightKg'), { target: { value: '4' } });
    expect(reports.at(-1)?.weightKg).toBe('4');
  });

  it.each(['vaccinations', 'schedule'] as const)('stays hidden when the read of the %s fails', async (failing) => {
    renderInTheme(<Owner initial={EMPTY_PEDIATRIC_VALUE} patientId={7} />);
    await act(async () => {
      if (failing === 'vaccinations') store.vaccinations.forEach((p) => p.fail(new Error('locked')));
      else store.schedules.forEach((p) => p.fail(new Error('locked')));
    });
    await answer(7, [], SCHEDULE);
    expect(screen.queryByTestId('vaccines-given')).toBeNull();
    fireEvent.change(screen.getByTestId('suggest-pediatric.notes'), { target: { value: 'Calm' } });
    expect(reports.at(-1)?.notes).toBe('Calm');
  });

  it('disables every field and box when disabled, so nothing is reported', async () => {
    renderInTheme(<Owner initial={{ ...EMPTY_PEDIATRIC_VALUE, vaccinesGiven: [{ vaccineName: 'RV', doseNumber: 1 }] }} patientId={7} disabled />);
    await answer(7, [given('HepB', 1)], SCHEDULE);
    expect(checklist()).toEqual([['HepB', '1xL', '2-L'], ['RV', '1xL', '2-L']]);
    const fields = [...document.querySelectorAll<HTMLInputElement | HTMLTextAreaElement>('input, textarea')];
    expect(fields.length).toBe(4 + 3 + 4);
    expect(fields.filter((f) => !f.disabled)).toEqual([]);
    fireEvent.click(doseBox('HepB', 2));
    expect(reports).toEqual([]);
  });

  it('drops the answer for a patient left and shows the present patient\u2019s doses', async () => {
    const view = renderInTheme(<Owner initial={EMPTY_PEDIATRIC_VALUE} patientId={1} />, { strict: false });
    view.rerender(
      <MantineProvider>
        <Owner initial={EMPTY_PEDIATRIC_VALUE} patientId={2} />
      </MantineProvider>,
    );
    await answer(2, [given('RV', 1)], SCHEDULE);
    expect(checklist()).toEqual([['HepB', '1-', '2-'], ['RV', '1xL', '2-']]);
    await answer(1, [given('HepB', 1)], SCHEDULE);
    expect(checklist()).toEqual([['HepB', '1-', '2-'], ['RV', '1xL', '2-']]);
  });
});
