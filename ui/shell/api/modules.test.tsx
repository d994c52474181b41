// @vitest-environment jsdom
import { act, cleanup, render, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { startSqlHost, type SqlHost } from '../../testSupport/sqlHost';

// The registry runs on a fresh database behind the host's SQL service for each test; every
// window is a fresh copy of the interface's modules, with its own cache.
let sql: SqlHost;
let selects: string[];
let failWrites: string | null;

let windowCount = 0;
async function openWindowModules() {
  const bridge = sql.bridge(`window-${++windowCount}`);
  globalThis.__host = {
    invoke(name, args) {
      if (name === 'backup_database_before_migration') return Promise.resolve(null);
      const query = String((args as { query?: unknown })?.query ?? '');
      if (name === 'sql.select') selects.push(query);
      if (name === 'sql.execute' && failWrites && query.includes('settings')) return Promise.reject(failWrites);
      return bridge.invoke(name, args);
    },
  };
  vi.resetModules();
  const modules = await import('./modules');
  const { useModuleEnabled } = await import('./useModuleEnabled');
  const data = await import('../../data');
  await data.initDatabase();
  return { ...modules, useModuleEnabled, data };
}

beforeEach(async () => {
  selects = [];
  failWrites = null;
  vi.spyOn(console, 'log').mockImplementation(() => undefined);
  sql = await startSqlHost();
});
afterEach(async () => {
  cleanup();
  vi.restoreAllMocks();
  await sql.stop();
});

const settingsReads = () => selects.filter((q) => /FROM settings/i.test(q)).length;

describe('the specialty modules', () => {
  it('lists pediatrics under the setting module_pediatrics', async () => {
    const { SPECIALTY_MODULES, moduleSettingKey } = await openWindowModules();
    expect(SPECIALTY_MODULES.map((m) => [m.id, moduleSettingKey(m.id), m.labelKey, m.descKey])).toEqual([
      ['pediatrics', 'module_pediatrics', 'settings.modules.pediatrics.label', 'settings.modules.pediatrics.description'],
    ]);
  });

  it('starts off on a fresh database and flips a mounted component at once, without reading again', async () => {
    const { useModuleEnabled, isModuleEnabled, setModuleEnabled, data } = await openWindowModules();
    function Pediatric() {
      return <span data-testid="pediatric">{useModuleEnabled('pediatrics') ? 'on' : 'off'}</span>;
    }
    render(<Pediatric />);
    expect(screen.getByTestId('pediatric').textContent).toBe('off');
    expect(await isModuleEnabled('pediatrics')).toBe(false);
    await act(() => Promise.resolve());
    selects = [];

    await act(() => setModuleEnabled('pediatrics', true));
    expect(screen.getByTestId('pediatric').textContent).toBe('on');
    expect(settingsReads()).toBe(0);
    expect(await data.getSetting('module_pediatrics')).toBe('true');

    // A component mounted later starts from the cache.
    render(<Pediatric />);
    expect(screen.getAllByTestId('pediatric').map((e) => e.textContent)).toEqual(['on', 'on']);
  });

  it.each(['TRUE', '1', 'yes', ''])('reads the stored value %j as off', async (stored) => {
    const first = await openWindowModules();
    await first.data.setSetting('module_pediatrics', stored);
    const { isModuleEnabled } = await openWindowModules();
    expect(await isModuleEnabled('pediatrics')).toBe(false);
  });

  it('keeps the old state when the write fails, and a window that has read keeps its cache', async () => {
    const settingsWindow = await openWindowModules();
    await settingsWindow.setModuleEnabled('pediatrics', false);
    const mainWindow = await openWindowModules();
    expect(await mainWindow.isModuleEnabled('pediatrics')).toBe(false);

    failWrites = 'database is locked';
    await expect(mainWindow.setModuleEnabled('pediatrics', true)).rejects.toBe('database is locked');
    expect(await mainWindow.isModuleEnabled('pediatrics')).toBe(false);
    failWrites = null;

    // Switched on elsewhere: this window answers from its cache until it starts again.
    await settingsWindow.setModuleEnabled('pediatrics', true);
    selects = [];
    expect(await mainWindow.isModuleEnabled('pediatrics')).toBe(false);
    expect(settingsReads()).toBe(0);
    const restarted = await openWindowModules();
    expect(await restarted.isModuleEnabled('pediatrics')).toBe(true);
  });
});
