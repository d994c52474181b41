// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { afterAll, afterEach, beforeAll, beforeEach, describe, expect, it, vi } from 'vitest';
import type { PediatricVisitSnapshot } from '../documents/PediatricVisitSnapshot';
import { changeLanguage } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { PediatricPrintButton } from './PediatricPrintButton';

// Each print waits until the test lets it finish or fail; `real` lets the whole flow run against
// a stubbed data store and print path.
const prints = vi.hoisted(() => ({
  real: false,
  calls: [] as Array<{ includeCharts: boolean; finish: () => void; fail: () => void }>,
  printed: [] as Array<{ snapshot: unknown; title: string }>,
}));
vi.mock('./printPediatricVisit', async (original) => {
  const actual = await original<typeof import('./printPediatricVisit')>();
  return {
    printPediatricVisit: (...args: Parameters<typeof actual.printPediatricVisit>) =>
      prints.real
        ? actual.printPediatricVisit(...args)
        : new Promise<void>((finish, fail) => prints.calls.push({ includeCharts: args[2], finish, fail: () => fail(new Error('database is locked')) })),
  };
});
vi.mock('../data', async (original) => ({
  ...(await original<typeof import('../data')>()),
  getPatientById: async () => ({ id: 3, dateOfBirth: '2025-01-10', gender: 'male' }),
  getPatientGuardians: async () => [],
  getAllSettings: async () => ({}),
}));
vi.mock('../documents/printPdfDocument', () => ({
  printPdfDocument: async (document: { props: { snapshot: unknown } }, title: string) => void prints.printed.push({ snapshot: document.props.snapshot, title }),
}));

const session = { patientName: 'Luan Berisha', phone: null, patientId: 3 };
const item = { formData: JSON.stringify({ weightKg: '8', vaccinesGiven: [{ vaccineName: 'HepB', doseNumber: 2 }] }), createdAt: '2025-07-10 08:00:00' };

const button = (testId: string) => screen.getByTestId(testId) as HTMLButtonElement;
const dialogOpen = () => screen.queryByTestId('pediatric-print-dialog') !== null;
const chartsSwitch = () => screen.getByTestId('pediatric-print-include-charts') as HTMLInputElement;
const open = async (index = 0) => {
  fireEvent.click(screen.getAllByTestId('pediatric-print-button')[index]);
  await waitFor(() => expect(dialogOpen()).toBe(true));
};
const pressEscape = () => fireEvent.keyDown(screen.getByTestId('pediatric-print-dialog'), { key: 'Escape' });
const clickOutside = () => {
  const overlay = document.querySelector('.mantine-Modal-overlay')!;
  fireEvent.mouseDown(overlay);
  fireEvent.click(overlay);
};

beforeAll(() => changeLanguage('en'));
afterAll(() => changeLanguage('sq'));
beforeEach(() => {
  prints.real = false;
  prints.calls.length = 0;
  prints.printed.length = 0;
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the pediatric print button', () => {
  it('opens with the switch off; Escape and an outside click close it when idle', async () => {
    renderInTheme(<PediatricPrintButton session={session} item={item} />, { strict: false });
    for (const dismiss of [pressEscape, clickOutside]) {
      await open();
      expect(chartsSwitch().checked).toBe(false);
      await act(async () => dismiss());
      await waitFor(() => expect(dialogOpen()).toBe(false));
    }
  });

  it('cannot be dismissed while printing, its buttons disabled, and closes once printed', async () => {
    renderInTheme(<PediatricPrintButton session={session} item={item} />, { strict: false });
    await open();
    fireEvent.click(button('pediatric-print-confirm'));
    await waitFor(() => expect(prints.calls).toHaveLength(1));
    expect([button('pediatric-print-confirm').disabled, button('pediatric-print-cancel').disabled, button('pediatric-print-confirm').textContent]).toEqual([true, true, 'Printing…']);
    await act(async () => {
      pressEscape();
      clickOutside();
      fireEvent.click(button('pediatric-print-cancel'));
    });
    expect(dialogOpen()).toBe(true);
    await act(async () => prints.calls[0].finish());
    await waitFor(() => expect(dialogOpen()).toBe(false));
  });

  it('tells of a failed print and stays open and usable, and the next press prints again', async () => {
    const alerts: string[] = [];
    vi.spyOn(window, 'alert').mockImplementation((text) => void alerts.push(String(text)));
    renderInTheme(<PediatricPrintButton session={session} item={item} />, { strict: false });
    await open();
    fireEvent.click(button('pediatric-print-confirm'));
    await waitFor(() => expect(prints.calls).toHaveLength(1));
    await act(async () => prints.calls[0].fail());
    await waitFor(() => expect(button('pediatric-print-confirm').disabled).toBe(false));
    expect([dialogOpen(), button('pediatric-print-cancel').disabled, button('pediatric-print-confirm').textContent]).toEqual([true, false, 'Print']);
    expect(alerts).toEqual(['The document could not be printed. Please try again.']);
    fireEvent.click(button('pediatric-print-confirm'));
    await waitFor(() => expect(prints.calls).toHaveLength(2));
  });

  it('keeps the switch for its own button when reopened, while another button starts off', async () => {
    renderInTheme(
      <>
        <PediatricPrintButton session={session} item={item} />
        <PediatricPrintButton session={session} item={item} />
      </>,
      { strict: false },
    );
    await open(0);
    fireEvent.click(chartsSwitch());
    fireEvent.click(button('pediatric-print-cancel'));
    await waitFor(() => expect(dialogOpen()).toBe(false));
    await open(0);
    expect(chartsSwitch().checked).toBe(true);
    fireEvent.click(button('pediatric-print-confirm'));
    await waitFor(() => expect(prints.calls.map((c) => c.includeCharts)).toEqual([true]));
    await act(async () => prints.calls[0].finish());
    await waitFor(() => expect(dialogOpen()).toBe(false));
    await open(1);
    expect(chartsSwitch().checked).toBe(false);
  });

  it('prints in the language current when print is pressed', async () => {
    prints.real = true;
    await changeLanguage('sq');
    renderInTheme(<PediatricPrintButton session={session} item={item} />, { strict: false });
    await open();
    expect(button('pediatric-print-confirm').textContent).toBe('Printo');
    await act(async () => changeLanguage('en'));
    fireEvent.click(button('pediatric-print-confirm'));
    // The first print loads the document's modules.
    await waitFor(() => expect(prints.printed).toHaveLength(1), { timeout: 10_000 });
    const snapshot = prints.printed[0].snapshot as PediatricVisitSnapshot;
    expect([prints.printed[0].title, snapshot.ageLabel, snapshot.vaccinesGiven]).toEqual(['Luan Berisha — Growth Charts', '25 weeks old', ['HepB — Dose 2']]);
  });
});
