// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PatientRow } from '../data';
import { i18n } from '../i18n';
import { gates } from '../shell/testing/heldAnswers';
import { renderInTheme } from '../shell/testing/render';
import { PatientList } from './PatientList';

// A register in memory, searched like the data store does (trimmed, either case, names in both
// orders). Each call can be held back or made to fail.
const store = vi.hoisted(() => ({
  patients: [] as Array<Partial<PatientRow>>,
  failures: 0,
  hold: null as null | ((search: string) => Promise<void> | undefined),
  pages: [] as Array<[number, string]>,
}));

function matching(search: string | undefined) {
  const text = (search ?? '').trim().toLowerCase();
  if (text === '') return store.patients;
  return store.patients.filter((p) =>
    [`${p.first_name} ${p.last_name}`, `${p.last_name} ${p.first_name}`, p.personal_number, p.phone, p.city].some((field) =>
      String(field ?? '').toLowerCase().includes(text),
    ),
  );
}

vi.mock('../data', async () => {
  const { answer } = await import('../shell/testing/heldAnswers');
  return {
    getPatientsCount: (search?: string) => answer(store, search, () => matching(search).length),
    getPatientsPage: (page: number, size: number, search?: string) => {
      store.pages.push([page, search ?? '']);
      return answer(store, search, () => matching(search).slice(page * size, page * size + size));
    },
  };
});

function patient(id: number, extra: Partial<PatientRow> = {}): Partial<PatientRow> {
  return {
    id,
    first_name: `First${id}`,
    last_name: `Last${id}`,
    personal_number: `P-${id}`,
    date_of_birth: '1990-03-07',
    gender: 'female',
    phone: `04400${id}`,
    city: 'Tirana',
    ...extra,
  };
}

let alerts: string[];
let clipboard: string[];

beforeEach(async () => {
  store.patients = [];
  store.failures = 0;
  store.hold = null;
  store.pages = [];
  alerts = [];
  clipboard = [];
  vi.spyOn(window, 'alert').mockImplementation((message) => void alerts.push(String(message)));
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  Object.defineProperty(navigator, 'clipboard', {
    configurable: true,
    value: { writeText: async (text: string) => void clipboard.push(text) },
  });
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const onAddPatient = vi.fn();
const onViewPatient = vi.fn();

async function showList() {
  renderInTheme(<PatientList onAddPatient={onAddPatient} onViewPatient={onViewPatient} />, { strict: false });
  await screen.findByTestId('patient-list');
}

const rowNames = () => screen.queryAllByTestId('patient-name').map((cell) => cell.textContent);
const text = (testId: string) => screen.queryByTestId(testId)?.textContent ?? null;
const search = (typed: string) => fireEvent.change(screen.getByTestId('patient-search'), { target: { value: typed } });
/** Waits for the search started by typing to have loaded. */
const searched = () => waitFor(() => expect(screen.queryByTestId('patient-search-spinner')).toBeNull(), { timeout: 2000 });

describe('the list states', () => {
  it.each([
    ['an empty register', 0, '', 'No patients registered', true],
    ['a first load that fails', 1, '', 'No patients registered', true],
    ['a search of spaces only on an empty register', 0, '   ', 'No patients found matching your search', false],
  ])('shows the empty state for %s', async (_case, failures, typed, message, withAdd) => {
    store.failures = failures;
    await showList();
    if (typed !== '') {
      search(typed);
      await waitFor(() => expect(store.pages).toHaveLength(2));
      await searched();
    }
    expect(alerts).toEqual(failures > 0 ? ['Failed to load patients'] : []);
    expect(text('patient-list-empty')).toContain(message);
    expect(screen.queryByTestId('patient-add-first') !== null).toBe(withAdd);
    expect(screen.queryByTestId('patient-table')).toBeNull();
    expect(screen.queryByTestId('patient-pager')).toBeNull();
  });

  it('lists everyone for spaces only, shows no match without Add, and lists everyone again once cleared', async () => {
    store.patients = [patient(1, { first_name: 'John', last_name: 'Smith' }), patient(2)];
    await showList();
    search('  ');
    await waitFor(() => expect(store.pages).toHaveLength(2));
    await searched();
    expect(rowNames()).toEqual(['John Smith', 'First2 Last2']);
    search('nobody');
    await waitFor(() => expect(rowNames()).toEqual([]));
    expect(text('patient-list-empty')).toBe('No patients found matching your search');
    expect(screen.queryByTestId('patient-pager')).toBeNull();
    search('');
    await waitFor(() => expect(rowNames()).toHaveLength(2));
    expect(text('patient-total')).toBe('2 patients total');
  });

  it('keeps what it showed when a later load fails, and lets the user page again', async () => {
    store.patients = Array.from({ length: 21 }, (_, i) => patient(i + 1));
    await showList();
    // A step asks for the page alone (its search's count is known).
    store.failures = 1;
    fireEvent.click(screen.getByTestId('patient-page-next'));
    await screen.findByTestId('patient-list');
    expect(alerts).toEqual(['Failed to load patients']);
    expect(rowNames()).toHaveLength(20);
    expect(text('patient-page-label')).toBe('Page 1 of 2');
    fireEvent.click(screen.getByTestId('patient-page-next'));
    await waitFor(() => expect(text('patient-page-label')).toBe('Page 2 of 2'));
    expect(rowNames()).toEqual(['First21 Last21']);
  });
});

describe('paging and searching', () => {
  it('pages through 21 patients and starts a search from the first page', async () => {
    store.patients = Array.from({ length: 21 }, (_, i) => patient(i + 1));
    store.patients[20] = patient(21, { first_name: 'John', last_name: 'Smith' });
    await showList();
    expect(rowNames()).toHaveLength(20);
    expect(text('patient-page-label')).toBe('Page 1 of 2');
    expect((screen.getByTestId('patient-page-prev') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.click(screen.getByTestId('patient-page-next'));
    expect(screen.getByTestId('patient-list-loading').textContent).toBe('Loading...');
    await screen.findByTestId('patient-list');
    expect(rowNames()).toEqual(['John Smith']);
    expect((screen.getByTestId('patient-page-next') as HTMLButtonElement).disabled).toBe(true);

    search('smith john');
    expect((screen.getByTestId('patient-search') as HTMLInputElement).value).toBe('smith john');
    await waitFor(() => expect(text('patient-page-label')).toBe('Page 1 of 1'));
    expect(rowNames()).toEqual(['John Smith']);
    expect(store.pages.at(-1)).toEqual([0, 'smith john']);
  });

  it('searches once per pause in typing, turning only the search icon meanwhile', async () => {
    store.patients = [patient(1, { city: 'Durrës' }), patient(2)];
    await showList();
    const held = gates(store);
    search('D');
    search('Du');
    search('Dur');
    await waitFor(() => expect(store.pages).toHaveLength(2));
    expect(store.pages[1]).toEqual([0, 'Dur']);
    expect(screen.getByTestId('patient-search-spinner')).toBeTruthy();
    expect(rowNames()).toHaveLength(2);
    await held.open('Dur');
    await searched();
    expect(rowNames()).toEqual(['First1 Last1']);
  });

  it('drops a slow search answered after a newer one, so the last typed search wins', async () => {
    store.patients = [patient(1, { city: 'Durrës' }), patient(2, { city: 'Vlorë' })];
    await showList();
    const held = gates(store);
    search('Durr');
    await waitFor(() => expect(held.has('Durr')).toBe(true));
    search('Vlor');
    await waitFor(() => expect(held.has('Vlor')).toBe(true));
    await held.open('Vlor');
    await waitFor(() => expect(rowNames()).toEqual(['First2 Last2']));
    await held.open('Durr');
    await act(() => new Promise((resolve) => setTimeout(resolve, 20)));
    expect(rowNames()).toEqual(['First2 Last2']);
    expect(screen.queryByTestId('patient-search-spinner')).toBeNull();
  });
});

describe('the table', () => {
  it('shows the columns, and opens a patient from the name or the row button', async () => {
    store.patients = [patient(3, { gender: 'other', phone: '', city: '-', date_of_birth: '1990-02-30' }), patient(4, { gender: 'male' })];
    await showList();
    const [other, male] = screen.getAllByTestId('patient-row');
    expect([...other.querySelectorAll('td')].map((td) => td.textContent)).toEqual([
      'First3 Last3',
      'P-3',
      '1990-02-30',
      'other',
      '-',
      '-',
      '',
    ]);
    expect(male.querySelectorAll('td')[3].textContent).toBe('M');
    expect(male.querySelectorAll('td')[2].textContent).toBe(new Date(1990, 2, 7).toLocaleDateString());
    fireEvent.click(screen.getAllByTestId('patient-name')[1]);
    fireEvent.click(screen.getAllByTestId('patient-view')[0]);
    expect(onViewPatient.mock.calls).toEqual([[4], [3]]);
  });

  it('copies a cell\u2019s shown text, marks only that cell, moves the mark, and clears it after 1500 ms', async () => {
    store.patients = [patient(5, { phone: '' }), patient(6)];
    await showList();
    fireEvent.click(screen.getByTestId('copy-5-phone'));
    expect(screen.getByTestId('copy-5-phone').tagName).toBe('SPAN');
    fireEvent.click(screen.getByTestId('copy-6-dob'));
    fireEvent.click(screen.getByTestId('copy-6-phone'));
    await act(async () => undefined);
    expect(clipboard).toEqual([new Date(1990, 2, 7).toLocaleDateString(), '044006']);
    const marked = () => [...document.querySelectorAll('[data-copied="true"]')].map((cell) => cell.getAttribute('data-testid'));
    expect(marked()).toEqual(['copy-6-phone']);
    await waitFor(() => expect(marked()).toEqual([]), { timeout: 2500 });
  });

  it('shows the mark even when the clipboard refuses the write', async () => {
    Object.defineProperty(navigator, 'clipboard', {
      configurable: true,
      value: { writeText: () => Promise.reject(new Error('not allowed')) },
    });
    store.patients = [patient(7)];
    await showList();
    fireEvent.click(screen.getByTestId('copy-7-city'));
    await act(async () => undefined);
    expect(screen.getByTestId('copy-7-city').getAttribute('data-copied')).toBe('true');
    expect(alerts).toEqual([]);
  });
});
