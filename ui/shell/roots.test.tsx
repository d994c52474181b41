// @vitest-environment jsdom
import { act, cleanup, screen, waitFor } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n';
import { GrowthChartWindow } from './GrowthChartWindow';
import { SettingsWindow } from './SettingsWindow';
import { renderInTheme } from './testing/render';

const store = vi.hoisted(() => ({
  settings: new Map<string, string>(),
  calls: [] as string[],
  patients: new Map<number, unknown>(),
}));

vi.mock('../data', async () => ({
  // The growth-chart panel reads birth dates and stamps with the data store's own readers.
  parseInstant: (await vi.importActual<typeof import('../data/testing/timeAndDates')>('../data/testing/timeAndDates')).parseInstant,
  parseLocalDateTime: (await vi.importActual<typeof import('../data/testing/timeAndDates')>('../data/testing/timeAndDates'))
    .parseLocalDateTime,
  getPatientGrowthMeasurements: async (id: number) => {
    store.calls.push(`getPatientGrowthMeasurements ${id}`);
    return [];
  },
  getSetting: async (key: string) => {
    store.calls.push(`getSetting ${key}`);
    return store.settings.get(key) ?? null;
  },
  initDatabase: async () => {
    store.calls.push('initDatabase');
  },
  currentStorageProblem: () => null,
  onStorageProblemChange: () => () => undefined,
  tryWritingAgain: async () => undefined,
  getPatientById: async (id: number) => {
    store.calls.push(`getPatientById ${id}`);
    return store.patients.get(id) ?? null;
  },
}));

beforeEach(async () => {
  store.settings = new Map();
  store.calls = [];
  store.patients = new Map([[7, { id: 7, firstName: 'Arta', lastName: 'Hoxha', dateOfBirth: '2024-01-02', gender: 'female' }]]);
  document.title = 'Sanvelora';
  await i18n.changeLanguage('sq');
});
afterEach(() => {
  cleanup();
});

describe('GrowthChartWindow', () => {
  it('shows the spinner and makes no query without a valid patient id', async () => {
    renderInTheme(<GrowthChartWindow patientId={null} />);
    await act(() => new Promise((resolve) => setTimeout(resolve, 0)));
    expect(screen.getByTestId('growth-chart-loading')).toBeTruthy();
    expect(store.calls).toEqual([]);
    expect(document.title).toBe('Sanvelora');
  });

  it('keeps the spinner and the product title for an id that names no patient', async () => {
    renderInTheme(<GrowthChartWindow patientId={8} />);
    await waitFor(() => expect(store.calls).toContain('getPatientById 8'));
    expect(screen.getByTestId('growth-chart-loading')).toBeTruthy();
    expect(document.title).toBe('Sanvelora');
  });

  it('titles the window in Albanian with the patient name once loaded, whatever language is stored', async () => {
    store.settings.set('language', 'en');
    renderInTheme(<GrowthChartWindow patientId={7} />);
    await screen.findByTestId('growth-chart-empty');
    expect(document.title).toBe('Grafikët e Rritjes — Arta Hoxha');
    expect(store.calls.indexOf('initDatabase')).toBeLessThan(store.calls.indexOf('getPatientById 7'));
    expect(store.calls).toContain('getPatientGrowthMeasurements 7');
    expect(store.calls).not.toContain('getSetting language');
  });
});

describe('SettingsWindow', () => {
  it.each([
    ['en', 'Settings'],
    ['', 'Konfigurimet'],
    [null, 'Konfigurimet'],
  ])('with the stored language %j is titled %j', async (stored, title) => {
    if (stored !== null) store.settings.set('language', stored);
    renderInTheme(<SettingsWindow />);
    await waitFor(() => expect(store.calls).toContain('getSetting language'));
    await waitFor(() => expect(document.title).toBe(title));
    expect(screen.getByTestId('settings-screen').getAttribute('data-section')).toBe('clinic');
  });

  it('re-titles itself when the language changes', async () => {
    renderInTheme(<SettingsWindow />);
    await waitFor(() => expect(document.title).toBe('Konfigurimet'));
    await act(() => i18n.changeLanguage('en'));
    expect(document.title).toBe('Settings');
  });
});
