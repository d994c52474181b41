// The specialty modules: the list of modules, their stored on/off state ("module_" + id, on only
// for the exact text "true"), a per-window cache of that state, and the listeners that let mounted
// components follow it.
import { getSetting, setSetting } from '../../data';

export interface SpecialtyModule {
  id: string;
  labelKey: string;
  descKey: string;
}

export const SPECIALTY_MODULES: ReadonlyArray<SpecialtyModule> = [
  {
    id: 'pediatrics',
    labelKey: 'settings.modules.pediatrics.label',
    descKey: 'settings.modules.pediatrics.description',
  },
];

const moduleCache = new Map<string, boolean>();
const moduleListeners = new Set<() => void>();

export function moduleSettingKey(id: string): string {
  return `module_${id}`;
}

/** The cached state, if this window has read or written it. */
export function cachedModuleState(id: string): boolean | undefined {
  return moduleCache.get(id);
}

export async function isModuleEnabled(id: string): Promise<boolean> {
  const cached = moduleCache.get(id);
  if (cached !== undefined) return cached;
  const enabled = (await getSetting(moduleSettingKey(id))) === 'true';
  moduleCache.set(id, enabled);
  return enabled;
}

/** Stores the state, then caches it and tells every listener; a failed write changes nothing. */
export async function setModuleEnabled(id: string, enabled: boolean): Promise<void> {
  await setSetting(moduleSettingKey(id), enabled ? 'true' : 'false');
  moduleCache.set(id, enabled);
  for (const listener of [...moduleListeners]) listener();
}

/** Adds a listener called after every write, whatever module it was; answers the removal. */
export function subscribeToModules(listener: () => void): () => void {
  moduleListeners.add(listener);
  return () => {
    moduleListeners.delete(listener);
  };
}
