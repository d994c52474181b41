// @vitest-environment jsdom
import { MantineProvider } from '@mantine/core';
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { Service } from '../data';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { ServiceDialog } from './ServiceDialog';
import type { ServiceFormValues } from './serviceForm';

const modules = vi.hoisted(() => ({ pediatrics: false }));
vi.mock('../shell/api/useModuleEnabled', () => ({ useModuleEnabled: (id: string) => id === 'pediatrics' && modules.pediatrics }));

const STORED: Service = { id: 4, name: 'Ultrasound', icon: 'Scan', color: 'turquoise', price: 0, durationMinutes: 37, captureKind: 'consultation' };

let submitted: ServiceFormValues[];
let openChanges: boolean[];
let answer: () => Promise<void>;
let alert: ReturnType<typeof vi.spyOn>;

function show(service: Service | null) {
  const element = (current: Service | null) => (
    <ServiceDialog
      open
      onOpenChange={(open) => openChanges.push(open)}
      service={current}
      onSubmit={(values) => {
        submitted.push(values);
        return answer();
      }}
    />
  );
  const view = renderInTheme(element(service), { strict: false });
  return { change: (next: Service | null) => view.rerender(<MantineProvider>{element(next)}</MantineProvider>) };
}

const input = (testId: string) => screen.getByTestId(testId) as HTMLInputElement;
const type = (testId: string, value: string) => fireEvent.change(input(testId), { target: { value } });
const submit = () => fireEvent.click(screen.getByTestId('service-dialog-submit'));
const options = (testId: string) => [...(screen.getByTestId(testId) as HTMLSelectElement).options].map((o) => o.textContent);
const pressed = () =>
  [...document.querySelectorAll('[aria-pressed="true"]')].map((button) => button.getAttribute('aria-label'));

beforeEach(async () => {
  submitted = [];
  openChanges = [];
  answer = async () => undefined;
  modules.pediatrics = false;
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  alert = vi.spyOn(window, 'alert').mockImplementation(() => undefined);
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the service dialog form', () => {
  it.each([
    ['an empty name', '', '5', false],
    ['a negative price', 'Ultrasound', '-1', false],
    ['a name of blanks', '   ', '5', true],
  ])('refuses %s, showing "Required" only for the blanks the form check lets through', async (_case, name, price, required) => {
    show(null);
    type('service-dialog-name', name);
    type('service-dialog-price', price);
    submit();
    await act(async () => undefined);
    expect(submitted).toEqual([]);
    expect(screen.getByTestId('service-dialog').textContent?.includes('Required')).toBe(required);
  });

  it('creates with the trimmed name, the chosen icon, colour, length and kind, then closes', async () => {
    show(null);
    expect(screen.getByRole('heading').textContent).toBe('Add Service');
    expect([input('service-dialog-price').type, input('service-dialog-price').inputMode]).toEqual(['text', 'decimal']);
    type('service-dialog-name', '  Ultrasound  ');
    fireEvent.click(screen.getByTestId('service-icon-scan'));
    fireEvent.click(screen.getByTestId('service-color-teal'));
    type('service-dialog-price', '12.5');
    fireEvent.change(screen.getByTestId('service-dialog-duration'), { target: { value: '30' } });
    expect(options('service-dialog-type')).toEqual(['General Service', 'General Consultation']);
    submit();
    await waitFor(() => expect(openChanges).toEqual([false]));
    expect(submitted).toEqual([
      { name: 'Ultrasound', icon: 'scan', color: 'teal', price: 12.5, durationMinutes: 30, captureKind: 'simple' },
    ]);
  });

  it.each(['-5', 'abc', '12,345'])('refuses the price %j with its reason, and takes it once it is an amount', async (price) => {
    show(null);
    // The dialog has given the name its first focus.
    await waitFor(() => expect(document.activeElement).toBe(screen.getByTestId('service-dialog-name')));
    type('service-dialog-name', 'Ultrasound');
    type('service-dialog-price', price);
    expect(screen.queryByTestId('service-dialog-price-error')).toBeNull();
    submit();
    await act(async () => undefined);
    expect(submitted).toEqual([]);
    expect(openChanges).toEqual([]);
    expect(screen.getByTestId('service-dialog-price-error').textContent).toBe('Enter a valid amount: 0 or more, at most two decimals.');
    // The refused price has the focus, in view however the fields were scrolled.
    expect(document.activeElement).toBe(screen.getByTestId('service-dialog-price'));
    type('service-dialog-price', '25,5');
    expect(screen.queryByTestId('service-dialog-price-error')).toBeNull();
    submit();
    await waitFor(() => expect(openChanges).toEqual([false]));
    expect(submitted.map((values) => values.price)).toEqual([25.5]);
  });

  it('offers the pediatric kind only while the module is on', () => {
    modules.pediatrics = true;
    show(null);
    expect(options('service-dialog-type')).toEqual(['General Service', 'General Consultation', 'Pediatric Consultation']);
  });

  it('edits without the Type list, keeping an unknown icon and colour and a length outside the choices', async () => {
    show(STORED);
    expect(screen.getByRole('heading').textContent).toBe('Edit Service');
    expect(screen.queryByTestId('service-dialog-type')).toBeNull();
    expect(input('service-dialog-name').value).toBe('Ultrasound');
    expect(input('service-dialog-price').value).toBe('');
    expect((screen.getByTestId('service-dialog-duration') as HTMLSelectElement).value).toBe('37');
    expect(pressed()).toEqual([]);
    expect(screen.getByTestId('service-dialog-submit').textContent).toBe('Save');
    submit();
    await waitFor(() => expect(openChanges).toEqual([false]));
    expect(submitted).toEqual([
      { name: 'Ultrasound', icon: 'Scan', color: 'turquoise', price: 0, durationMinutes: 37, captureKind: 'consultation' },
    ]);
  });

  it('fills itself again when the service changes while open', () => {
    const dialog = show(STORED);
    dialog.change({ ...STORED, id: 5, name: 'Vaccination', icon: 'syringe', color: 'blue', price: 8 });
    expect(input('service-dialog-name').value).toBe('Vaccination');
    expect(input('service-dialog-price').value).toBe('8');
    expect(pressed()).toEqual(['syringe', 'blue']);
  });

  it('cannot be dismissed while saving, and when the save fails says so and stays open with its entries', async () => {
    let fail: (error: Error) => void = () => undefined;
    answer = () => new Promise<void>((_resolve, reject) => (fail = reject));
    show(null);
    type('service-dialog-name', 'Ultrasound');
    submit();
    await waitFor(() => expect((screen.getByTestId('service-dialog-submit') as HTMLButtonElement).disabled).toBe(true));
    expect((screen.getByTestId('service-dialog-cancel') as HTMLButtonElement).disabled).toBe(true);
    fireEvent.keyDown(input('service-dialog-name'), { key: 'Escape' });
    expect(openChanges).toEqual([]);
    await act(async () => fail(new Error('database is locked')));
    expect(openChanges).toEqual([]);
    expect(alert).toHaveBeenCalledWith('Failed to add the service. Please try again.');
    expect(input('service-dialog-name').value).toBe('Ultrasound');
    expect((screen.getByTestId('service-dialog-submit') as HTMLButtonElement).disabled).toBe(false);
    fireEvent.keyDown(input('service-dialog-name'), { key: 'Escape' });
    expect(openChanges).toEqual([false]);
  });
});
