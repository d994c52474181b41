// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n';
import { installFakeHost, type FakeHost } from '../shell/testing/fakeHost';
import { renderInTheme } from '../shell/testing/render';
import { PatientForm } from './PatientForm';
import { PatientRegistration } from './PatientRegistration';

// A data store in memory that records every write and fails where a test says so. A
// registration stores the patient and its guardians together, or none of them when any part fails.
interface Written {
  id?: number;
  guardian: { name: string };
}
const store = vi.hoisted(() => ({
  calls: [] as Array<[string, ...unknown[]]>,
  numbers: new Set<string>(),
  nextId: 7,
  nextGuardianId: 100,
  placeholders: [] as string[],
  failGuardian: null as null | ((name: string) => boolean),
  patients: new Map<number, { patient: unknown; guardians: Array<{ id: number; guardian: unknown }> }>(),
}));

vi.mock('../data', () => ({
  initDatabase: async () => undefined,
  nextPlaceholderPersonalNumber: async () => {
    store.calls.push(['nextPlaceholderPersonalNumber']);
    return store.placeholders.shift() ?? 'NOID-ABC123-0099';
  },
  registerPatientWithGuardians: async (input: { personalNumber: string }, changes: { removed: number[]; written: Written[] }) => {
    store.calls.push(['registerPatientWithGuardians', input, { removed: changes.removed, written: changes.written }]);
    if (store.numbers.has(input.personalNumber)) throw 'UNIQUE constraint failed: patients.personal_number';
    if (changes.written.some(({ guardian }) => store.failGuardian?.(guardian.name))) throw 'disk I/O error';
    // A new patient has no stored guardian to remove or update.
    if (changes.removed.length > 0 || changes.written.some(({ id }) => id !== undefined)) throw 'FOREIGN KEY constraint failed';
    const patientId = store.nextId++;
    store.numbers.add(input.personalNumber);
    const guardians = changes.written.map(({ guardian }) => ({ id: store.nextGuardianId++, guardian }));
    store.patients.set(patientId, { patient: input, guardians });
    return { patientId, guardianIds: guardians.map(({ id }) => id) };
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
  store.patients = new Map();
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
const registrations = () => calls('registerPatientWithGuardians') as Array<[{ personalNumber: string }, { removed: number[]; written: Written[] }]>;
const storedGuardianNames = (patientId: number) => store.patients.get(patientId)?.guardians.map(({ guardian }) => (guardian as { name: string }).name);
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
    // The first of them has the focus, brought into view.
    expect(document.activeElement).toBe(screen.getByTestId('dob-day'));
    // The date's three boxes are a group named by its label and described by its error, each box
    // marked invalid.
    const group = screen.getByRole('group', { name: 'Date of Birth' });
    expect(document.getElementById(group.getAttribute('aria-describedby') ?? '')?.textContent).toBe('Required');
    expect(['dob-day', 'dob-month', 'dob-year'].map((id) => screen.getByTestId(id).getAttribute('aria-invalid'))).toEqual(['true', 'true', 'true']);
    fireEvent.click(screen.getByLabelText('Female'));
    expect(errorsShown()).toEqual(['dateOfBirth']);
    expect(store.calls).toEqual([]);
  });

  it.each([
    ['in the future', '1', '1', String(new Date().getFullYear() + 1), 'The date of birth is in the future.'],
    ['more than 120 years ago', '1', '1', String(new Date().getFullYear() - 121), 'Required'],
    ['impossible', '31', '4', '2000', 'Required'],
    ['partial', '7', '3', '', 'Required'],
  ])('refuses a date of birth %s with what is wrong with it', async (_case, day, month, year, message) => {
    renderInTheme(<PatientForm onSuccess={vi.fn()} />);
    fillTextBoxes();
    fireEvent.click(screen.getByLabelText('Male'));
    type('dob-day', day);
    type('dob-month', month);
    type('dob-year', year);
    await submit();
    expect(errorsShown()).toEqual(['dateOfBirth']);
    expect(document.querySelector('[data-field="dateOfBirth"] .mantine-InputWrapper-error')?.textContent).toBe(message);
    expect(store.calls).toEqual([]);
  });

  it('says the date of birth is in the future only while it is, and in Albanian too', async () => {
    await i18n.changeLanguage('sq');
    renderInTheme(<PatientForm onSuccess={vi.fn()} />);
    const error = () => document.querySelector('[data-field="dateOfBirth"] .mantine-InputWrapper-error')?.textContent;
    type('dob-day', '1');
    type('dob-month', '1');
    type('dob-year', String(new Date().getFullYear() + 1));
    await submit();
    expect(error()).toBe('Data e lindjes është në të ardhmen.');
    type('dob-year', '');
    expect(error()).toBe('E domosdoshme');
    type('dob-year', '1990');
    expect(error()).toBeUndefined();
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

  it('announces required the fields that show an asterisk, and invalid only the fields that show an error', async () => {
    renderInTheme(<PatientForm onSuccess={vi.fn()} />);
    const invalid = () => [...document.querySelectorAll('[aria-invalid="true"]')].map((e) => e.getAttribute('data-testid') ?? e.getAttribute('role'));
    // Nothing typed: required, and not invalid, which the browser would take an empty required box for.
    const boxes = ['patient-first-name', 'patient-last-name', 'patient-personal-number', 'patient-city'];
    expect(boxes.map((id) => input(id).getAttribute('aria-invalid'))).toEqual(['false', 'false', 'false', 'false']);
    expect(['dob-day', 'dob-month', 'dob-year'].map((id) => screen.getByTestId(id).getAttribute('aria-required'))).toEqual(['true', 'true', 'true']);
    expect(screen.getByRole('radiogroup', { name: /Gender/ }).getAttribute('aria-required')).toBe('true');
    expect(invalid()).toEqual([]);
    await submit();
    // Each box of the date is described by the date's error, as the gender choices by theirs.
    expect(invalid()).toEqual(expect.arrayContaining(boxes.concat(['dob-day', 'dob-month', 'dob-year', 'radiogroup'])));
    const described = (element: Element) => document.getElementById(element.getAttribute('aria-describedby') ?? '')?.textContent;
    expect(['dob-day', 'dob-month', 'dob-year'].map((id) => described(screen.getByTestId(id)))).toEqual(['Required', 'Required', 'Required']);
    expect(described(screen.getByRole('radiogroup', { name: /Gender/ }))).toBe('Required');
    // A complete date takes its error away, and its boxes are no longer invalid or described by it.
    type('dob-day', '5');
    type('dob-month', '3');
    type('dob-year', '1990');
    expect(['dob-day', 'dob-month', 'dob-year'].map((id) => [screen.getByTestId(id).getAttribute('aria-invalid'), screen.getByTestId(id).getAttribute('aria-describedby')])).toEqual([
      ['false', null],
      ['false', null],
      ['false', null],
    ]);
  });

  it('keeps only digits, "+" and "-" in the phone as typed', () => {
    renderInTheme(<PatientForm onSuccess={vi.fn()} />);
    type('patient-phone', '+383 (44) 123-456 x');
    expect(input('patient-phone').value).toBe('+38344123-456');
  });
});

describe('pasted texts', () => {
  // A NUL, C0 and C1 controls and direction controls, as a paste from another program brings them.
  it('keep no control or direction character in the one-line boxes, and their line breaks and tabs in the notes', async () => {
    renderInTheme(<PatientForm onSuccess={vi.fn()} />);
    fillAll();
    type('patient-first-name', 'Ar\u0000be\u009Cn');
    type('patient-last-name', 'Arben \u202Eahxo\u2069H');
    type('patient-personal-number', 'K12\u0000345\u009B');
    type('patient-city', '\u2066Fier\u0007');
    type('patient-email', 'a@b.al\u202C');
    type('patient-allergies', 'Penicilinë\r\n\tAmoksicilinë\u0000\u202E');
    type('patient-medical-history', 'Astmë\u0085Diabet');
    addGuardians(['Mira\u0000 \u202DSmith']);

    const shown = ['patient-first-name', 'patient-last-name', 'patient-personal-number', 'patient-city', 'patient-email'];
    expect(shown.map((id) => input(id).value)).toEqual(['Arben', 'Arben ahxoH', 'K12345', 'Fier', 'a@b.al']);
    expect(input('patient-allergies').value).toBe('Penicilinë\n\tAmoksicilinë');
    expect(input('patient-medical-history').value).toBe('Astmë\nDiabet');
    expect(input('guardian-0-name').value).toBe('Mira Smith');

    await submit();
    const [[patient, { written }]] = registrations();
    expect(patient).toMatchObject({
      firstName: 'Arben',
      lastName: 'Arben ahxoH',
      personalNumber: 'K12345',
      city: 'Fier',
      email: 'a@b.al',
      allergies: 'Penicilinë\n\tAmoksicilinë',
      medicalHistory: 'Astmë\nDiabet',
    });
    expect(written.map(({ guardian }) => guardian.name)).toEqual(['Mira Smith']);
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

    const empty = { relationship: null, phone: null, email: null, address: null, notes: null };
    expect(registrations()).toEqual([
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
        {
          removed: [],
          written: [
            { guardian: { ...empty, name: 'Mira Smith', isPrimary: true, sortOrder: 0 } },
            { guardian: { ...empty, name: 'Ilir', phone: '044 12', isPrimary: false, sortOrder: 1 } },
          ],
        },
      ],
    ]);
    expect(storedGuardianNames(7)).toEqual(['Mira Smith', 'Ilir']);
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
    expect(registrations().map(([, { written }]) => written)).toEqual([[{ guardian: expect.objectContaining({ name: 'Ilir', isPrimary: false, sortOrder: 0 }) }]]);
  });

  it('refuses a taken personal number with the duplicate alert, storing no guardian, and keeps everything', async () => {
    store.numbers.add('P-1');
    const onSuccess = vi.fn();
    renderInTheme(<PatientForm onSuccess={onSuccess} />);
    fillAll();
    addGuardians(['Mira']);
    await submit();
    expect(alerts).toEqual(['A patient with this personal number already exists.']);
    expect(registrations()).toHaveLength(1);
    expect(store.patients.size).toBe(0);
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
    expect(registrations().map(([patient]) => patient.personalNumber)).toEqual([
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
    expect(registrations()).toHaveLength(2);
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

  it('after a guardian fails, stores nothing, and the next submission registers the patient with its guardians once', async () => {
    store.failGuardian = (name) => name === 'Ilir';
    const onSuccess = vi.fn();
    renderInTheme(<PatientForm onSuccess={onSuccess} />);
    fillAll();
    addGuardians(['Mira', 'Ilir', 'Drita']);
    await submit();
    expect(alerts).toEqual(['Failed to register patient. Please try again.']);
    expect(store.patients.size).toBe(0);
    expect(onSuccess).not.toHaveBeenCalled();
    expect([input('patient-personal-number').value, input('guardian-0-name').value]).toEqual(['P-1', 'Mira']);

    // The user corrects a guardian's name, drops the third, and tries again.
    store.failGuardian = null;
    type('guardian-0-name', 'Mira S.');
    fireEvent.click(screen.getByTestId('guardian-2-remove'));
    type('patient-city', 'Durrës');
    await submit();
    expect(registrations()).toHaveLength(2);
    expect(registrations()[1]).toEqual([
      expect.objectContaining({ city: 'Durrës', personalNumber: 'P-1' }),
      {
        removed: [],
        written: [
          { guardian: expect.objectContaining({ name: 'Mira S.', isPrimary: true, sortOrder: 0 }) },
          { guardian: expect.objectContaining({ name: 'Ilir', sortOrder: 1 }) },
        ],
      },
    ]);
    expect([...store.patients.keys()]).toEqual([7]);
    expect(storedGuardianNames(7)).toEqual(['Mira S.', 'Ilir']);
    expect(onSuccess).toHaveBeenCalledWith(7, expect.objectContaining({ city: 'Durrës' }));

    // The success resets the form, and Register stays held until the page has moved on: a click
    // meanwhile, even on entries typed anew, stores nothing more.
    expect((screen.getByTestId('patient-first-name') as HTMLInputElement).value).toBe('');
    expect((screen.getByTestId('patient-register') as HTMLButtonElement).disabled).toBe(true);
    fillAll('P-2');
    await submit();
    expect([...store.patients.keys()]).toEqual([7]);
  });

  it('after a failed submission, the next writes only the guardians still named, removing none', async () => {
    store.failGuardian = (name) => name === 'Drita';
    renderInTheme(<PatientForm onSuccess={vi.fn()} />);
    fillAll();
    addGuardians(['Mira', 'Ilir', 'Drita']);
    await submit();
    store.failGuardian = null;
    fireEvent.click(screen.getByTestId('guardian-0-remove'));
    type('guardian-0-name', ' ');
    await submit();
    expect(registrations()[1][1]).toEqual({
      removed: [],
      written: [{ guardian: expect.objectContaining({ name: 'Drita', isPrimary: false, sortOrder: 0 }) }],
    });
    expect(storedGuardianNames(7)).toEqual(['Drita']);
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
