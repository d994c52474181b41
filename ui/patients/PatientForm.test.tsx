// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n';
import { installFakeHost, type FakeHost } from '../shell/testing/fakeHost';
import { renderInTheme } from '../shell/testing/render';
import { PatientForm } from './PatientForm';
import { PatientRegistration } from './PatientRegistration';

// A data store in memory that records every write and fails where a test says so.
const store = vi.hoisted(() => ({
  calls: [] as Array<[string, ...unknown[]]>,
  numbers: new Set<string>(),
  nextId: 7,
  nextGuardianId: 100,
  placeholders: [] as string[],
  failGuardian: null as null | ((name: string) => boolean),
}));

vi.mock('../data', () => ({
  initDatabase: async () => undefined,
  nextPlaceholderPersonalNumber: async () => {
    store.calls.push(['nextPlaceholderPersonalNumber']);
    return store.placeholders.shift() ?? 'NOID-ABC123-0099';
  },
  addPatient: async (input: { personalNumber: string }) => {
    store.calls.push(['addPatient', input]);
    if (store.numbers.has(input.personalNumber)) throw 'UNIQUE constraint failed: patients.personal_number';
    store.numbers.add(input.personalNumber);
    return store.nextId++;
  },
  updatePatient: async (id: number, changes: unknown) => {
    store.calls.push(['updatePatient', id, changes]);
  },
  addGuardian: async (patientId: number, guardian: { name: string }) => {
    store.calls.push(['addGuardian', patientId, guardian]);
    if (store.failGuardian?.(guardian.name)) throw 'disk I/O error';
    return store.nextGuardianId++;
  },
  updateGuardian: async (id: number, guardian: unknown) => {
    store.calls.push(['updateGuardian', id, guardian]);
  },
  deleteGuardian: async (id: number) => {
    store.calls.push(['deleteGuardian', id]);
  },
}));

let host: FakeHost;
let alerts: string[];

beforeEach(async () => {
  store.calls = [];
  store.numbers = new Set();
  store.nextId = 7;
  store.nextGuardianId = 100;
  store.placeholders = [];
  store.failGuardian = null;
  alerts = [];
  vi.spyOn(window, 'alert').mockImplementation((message) => void alerts.push(String(message)));
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  host = installFakeHost({ 'analytics.track_event': () => null, 'dialog.message': () => true });
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

const settle = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const type = (testId: string, text: string) => fireEvent.change(screen.getByTestId(testId), { target: { value: text } });
const input = (testId: string) => screen.getByTestId(testId) as HTMLInputElement;
const submit = async () => {
  fireEvent.submit(screen.getByTestId('patient-form'));
  await settle();
};
const calls = (name: string) => store.calls.filter(([called]) => called === name).map(([, ...args]) => args);
const errorsShown = () =>
  [...document.querySelectorAll('[data-field]')]
    .filter((field) => field.querySelector('.mantine-InputWrapper-error'))
    .map((field) => field.getAttribute('data-field'));

function fillTextBoxes(personalNumber = 'P-1') {
  type('patient-first-name', 'John');
  type('patient-last-name', 'Smith');
  if (personalNumber !== '') type('patient-personal-number', personalNumber);
  type('patient-city', 'Tirana');
}

function fillAll(personalNumber = 'P-1') {
  fillTextBoxes(personalNumber);
  type('dob-day', '7');
  type('dob-month', '3');
  type('dob-year', '1990');
  fireEvent.click(screen.getByLabelText('Male'));
}

function addGuardians(names: string[]) {
  for (const [index, name] of names.entries()) {
    fireEvent.click(screen.getByTestId('guardian-add'));
    type(`guardian-${index}-name`, name);
  }
}

describe('checking the values', () => {
  it('marks only the empty required fields after a submission, and a filled field loses its mark', async () => {
    renderInTheme(<PatientForm onSuccess={vi.fn()} />);
    fillTextBoxes();
    expect(errorsShown()).toEqual([]);
    await submit();
    expect(errorsShown()).toEqual(['dateOfBirth', 'gender']);
    expect(screen.getAllByText('Required')).toHaveLength(2);
    fireEvent.click(screen.getByLabelText('Female'));
    expect(errorsShown()).toEqual(['dateOfBirth']);
    expect(store.calls).toEqual([]);
  });

  it.each([
    ['in the future', '1', '1', String(new Date().getFullYear() + 1)],
    ['more than 120 years ago', '1', '1', String(new Date().getFullYear() - 121)],
    ['impossible', '31', '4', '2000'],
    ['partial', '7', '3', ''],
  ])('counts a date of birth %s as missing', async (_case, day, month, year) => {
    renderInTheme(<PatientForm onSuccess={vi.fn()} />);
    fillTextBoxes();
    fireEvent.click(screen.getByLabelText('Male'));
    type('dob-day', day);
    type('dob-month', month);
    type('dob-year', year);
    await submit();
    expect(errorsShown()).toEqual(['dateOfBirth']);
    expect(store.calls).toEqual([]);
  });

  it('marks as required exactly the text boxes named, and never the date boxes or the gender choices', () => {
    renderInTheme(<PatientForm onSuccess={vi.fn()} />);
    const required = [...document.querySelectorAll('input[required], textarea[required]')].map((e) => e.getAttribute('data-testid'));
    expect(required).toEqual(['patient-first-name', 'patient-last-name', 'patient-personal-number', 'patient-city']);
    expect(input('patient-email').type).toBe('email');
    fireEvent.click(screen.getByTestId('guardian-add'));
    expect(input('guardian-0-email').type).toBe('email');
    const buttons = [...document.querySelectorAll('button')];
    expect(buttons.filter((b) => b.type === 'submit').map((b) => b.getAttribute('data-testid'))).toEqual(['patient-register']);
    expect(screen.getByTestId('patient-form').hasAttribute('novalidate')).toBe(false);
  });

  it('keeps only digits, "+" and "-" in the phone as typed', () => {
    renderInTheme(<PatientForm onSuccess={vi.fn()} />);
    type('patient-phone', '+383 (44) 123-456 x');
    expect(input('patient-phone').value).toBe('+38344123-456');
  });
});

describe('storing a registration', () => {
  it('stores the values untrimmed and the named guardians with their positions, then resets', async () => {
    const onSuccess = vi.fn();
    renderInTheme(<PatientForm onSuccess={onSuccess} />);
    fillAll();
    type('patient-first-name', '   ');
    addGuardians(['  Mira Smith ', '   ', 'Ilir']);
    type('guardian-2-phone', '044 12');
    await submit();

    expect(calls('addPatient')).toEqual([
      [
        {
          firstName: '   ',
          lastName: 'Smith',
          personalNumber: 'P-1',
          dateOfBirth: '1990-03-07',
          gender: 'male',
          email: '',
          phone: '',
          city: 'Tirana',
          bloodType: '',
          allergies: '',
          medicalHistory: '',
          parentName: '',
        },
      ],
    ]);
    const empty = { relationship: null, phone: null, email: null, address: null, notes: null };
    expect(calls('addGuardian')).toEqual([
      [7, { ...empty, name: 'Mira Smith', isPrimary: true, sortOrder: 0 }],
      [7, { ...empty, name: 'Ilir', phone: '044 12', isPrimary: false, sortOrder: 1 }],
    ]);
    expect(onSuccess).toHaveBeenCalledWith(7, expect.objectContaining({ firstName: '   ', personalNumber: 'P-1' }));
    expect(input('patient-first-name').value).toBe('');
    expect([input('dob-day').value, input('dob-month').value, input('dob-year').value]).toEqual(['', '', '']);
    expect(screen.queryByTestId('guardian-0')).toBeNull();
    expect(alerts).toEqual([]);
  });

  it('stores no primary guardian when the only primary draft has no name', async () => {
    renderInTheme(<PatientForm onSuccess={vi.fn()} />);
    fillAll();
    addGuardians(['', 'Ilir']);
    await submit();
    expect(calls('addGuardian').map(([, g]) => g)).toEqual([expect.objectContaining({ name: 'Ilir', isPrimary: false, sortOrder: 0 })]);
  });

  it('refuses a taken personal number with the duplicate alert and keeps everything', async () => {
    store.numbers.add('P-1');
    const onSuccess = vi.fn();
    renderInTheme(<PatientForm onSuccess={onSuccess} />);
    fillAll();
    addGuardians(['Mira']);
    await submit();
    expect(alerts).toEqual(['A patient with this personal number already exists.']);
    expect(calls('addPatient')).toHaveLength(1);
    expect(calls('addGuardian')).toEqual([]);
    expect(onSuccess).not.toHaveBeenCalled();
    expect(input('patient-personal-number').value).toBe('P-1');
    expect(input('guardian-0-name').value).toBe('Mira');
    expect(input('dob-year').value).toBe('1990');
  });

  it('in no-ID mode, takes the next placeholder once when another patient took this one meanwhile', async () => {
    store.placeholders = ['NOID-ABC123-0001', 'NOID-ABC123-0002'];
    const onSuccess = vi.fn();
    renderInTheme(<PatientForm onSuccess={onSuccess} />);
    fillTextBoxes('');
    fireEvent.click(screen.getByTestId('no-id-toggle'));
    await settle();
    expect(input('patient-personal-number').value).toBe('NOID-ABC123-0001');
    expect(input('patient-personal-number').disabled).toBe(true);
    expect(input('patient-phone').required).toBe(true);
    type('patient-phone', '044123');
    fillAll('');
    store.numbers.add('NOID-ABC123-0001');
    await submit();
    expect(calls('addPatient').map(([p]) => (p as { personalNumber: string }).personalNumber)).toEqual([
      'NOID-ABC123-0001',
      'NOID-ABC123-0002',
    ]);
    expect(onSuccess).toHaveBeenCalledWith(7, expect.objectContaining({ personalNumber: 'NOID-ABC123-0002', phone: '044123' }));
    expect(alerts).toEqual([]);
  });

  it('in no-ID mode, reports a failed retry as an error', async () => {
    store.placeholders = ['NOID-ABC123-0001', 'NOID-ABC123-0001'];
    store.numbers.add('NOID-ABC123-0001');
    renderInTheme(<PatientForm onSuccess={vi.fn()} />);
    fireEvent.click(screen.getByTestId('no-id-toggle'));
    await settle();
    fillAll('');
    type('patient-phone', '044123');
    await submit();
    expect(calls('addPatient')).toHaveLength(2);
    expect(alerts).toEqual(['Failed to register patient. Please try again.']);
  });

  it('empties the personal number when no-ID mode is switched off again', async () => {
    store.placeholders = ['NOID-ABC123-0001'];
    renderInTheme(<PatientForm onSuccess={vi.fn()} />);
    type('patient-personal-number', 'typed');
    fireEvent.click(screen.getByTestId('no-id-toggle'));
    await settle();
    fireEvent.click(screen.getByTestId('no-id-toggle'));
    expect(input('patient-personal-number').value).toBe('');
    expect(input('patient-personal-number').disabled).toBe(false);
  });

  it('after a guardian fails, updates the stored patient on the next submission instead of adding it again', async () => {
    store.failGuardian = (name) => name === 'Ilir';
    const onSuccess = vi.fn();
    renderInTheme(<PatientForm onSuccess={onSuccess} />);
    fillAll();
    addGuardians(['Mira', 'Ilir', 'Drita']);
    await submit();
    expect(alerts).toEqual(['Failed to register patient. Please try again.']);
    expect(calls('addGuardian').map(([, g]) => (g as { name: string }).name)).toEqual(['Mira', 'Ilir']);
    expect(onSuccess).not.toHaveBeenCalled();

    // The user corrects the stored guardian's name, drops the third, and tries again.
    store.failGuardian = null;
    type('guardian-0-name', 'Mira S.');
    fireEvent.click(screen.getByTestId('guardian-2-remove'));
    type('patient-city', 'Durrës');
    await submit();
    expect(calls('addPatient')).toHaveLength(1);
    expect(calls('updatePatient')).toEqual([[7, expect.objectContaining({ city: 'Durrës', personalNumber: 'P-1' })]]);
    expect(calls('updateGuardian')).toEqual([[100, expect.objectContaining({ name: 'Mira S.', isPrimary: true, sortOrder: 0 })]]);
    expect(calls('addGuardian').slice(2)).toEqual([[7, expect.objectContaining({ name: 'Ilir', sortOrder: 1 })]]);
    expect(onSuccess).toHaveBeenCalledWith(7, expect.objectContaining({ city: 'Durrës' }));

    // The success resets the form, and Register stays held until the page has moved on: a click
    // meanwhile, even on entries typed anew, stores nothing more.
    expect((screen.getByTestId('patient-first-name') as HTMLInputElement).value).toBe('');
    expect((screen.getByTestId('patient-register') as HTMLButtonElement).disabled).toBe(true);
    fillAll('P-2');
    await submit();
    expect(calls('addPatient')).toHaveLength(1);
    expect(calls('updatePatient')).toHaveLength(1);
  });

  it('deletes on the next submission a stored guardian that was removed or whose name was blanked', async () => {
    store.failGuardian = (name) => name === 'Drita';
    renderInTheme(<PatientForm onSuccess={vi.fn()} />);
    fillAll();
    addGuardians(['Mira', 'Ilir', 'Drita']);
    await submit();
    store.failGuardian = null;
    fireEvent.click(screen.getByTestId('guardian-0-remove'));
    type('guardian-0-name', ' ');
    await submit();
    expect(calls('deleteGuardian')).toEqual([[100], [101]]);
    expect(calls('addGuardian').slice(3)).toEqual([[7, expect.objectContaining({ name: 'Drita', isPrimary: false, sortOrder: 0 })]]);
  });
});

describe('the registration page', () => {
  it.each([
    ['confirms the registration and reports it once the box is closed', false, true],
    ['reports it even when the box cannot be shown', false, false],
    ['reports the patient of a booking without a confirmation', true, true],
  ])('%s', async (_case, fromSession, boxOpens) => {
    let closeBox: () => void = () => undefined;
    host.handle('dialog.message', () =>
      boxOpens ? new Promise((resolve) => (closeBox = () => resolve(true))) : Promise.reject('no display'),
    );
    const onSuccess = vi.fn();
    renderInTheme(<PatientRegistration fromSession={fromSession} onSuccess={onSuccess} />);
    fillAll();
    await submit();
    expect(host.callsOf('analytics.track_event').map((c) => c.name)).toEqual(['patient_registered']);
    const boxes = host.callsOf('dialog.message');
    expect(boxes).toEqual(fromSession ? [] : [{ message: 'Patient registered successfully!' }]);
    if (!fromSession && boxOpens) {
      expect(onSuccess).not.toHaveBeenCalled();
      expect(screen.getByTestId('patient-registration')).toBeTruthy();
      await act(async () => closeBox());
    }
    expect(onSuccess).toHaveBeenCalledWith(7, expect.objectContaining({ firstName: 'John', lastName: 'Smith' }));
  });

  it('starts from the booked name and shows the booking subtitle', () => {
    renderInTheme(<PatientRegistration fromSession initialValues={{ firstName: 'Arta', lastName: 'Maria Hoxha' }} />);
    expect(input('patient-first-name').value).toBe('Arta');
    expect(input('patient-last-name').value).toBe('Maria Hoxha');
    expect(screen.getByTestId('page-header').textContent).toContain(
      "Complete this patient's record to check them in for their scheduled visit.",
    );
  });
});
