// The secondary windows: the settings window and one growth-chart window per patient. Each label
// has at most one window; asking for an open one brings it to the front instead.
import { invoke } from '../../host';
import { i18n } from '../../i18n';

export const SETTINGS_WINDOW_LABEL = 'settings';
const GROWTH_CHART_PREFIX = 'growth-chart-';

interface WindowOptions {
  url: string;
  title: string;
  width: number;
  height: number;
  minWidth: number;
  minHeight: number;
}

export function growthChartWindowLabel(patientId: number): string {
  return `${GROWTH_CHART_PREFIX}${patientId}`;
}

/** Brings the window of `label` to the front (un-minimised, shown, focused); false when none. */
export async function focusExistingWindow(label: string): Promise<boolean> {
  const labels = await invoke<string[]>('core.window.get_all_windows');
  if (!Array.isArray(labels) || !labels.includes(label)) return false;
  await invoke('core.window.unminimize', { label });
  await invoke('core.window.show', { label });
  await invoke('core.window.set_focus', { label });
  return true;
}

// The request is sent and not waited for; the host refuses a label in use (two quick calls can
// both find no window), and that refusal, like any other, only reaches the console.
function requestWindow(label: string, options: WindowOptions): void {
  invoke('core.webview.create_webview_window', { label, options }).catch((error: unknown) => {
    console.error('[windows] could not open the window', label, error);
  });
}

export async function openSettingsWindow(): Promise<void> {
  if (await focusExistingWindow(SETTINGS_WINDOW_LABEL)) return;
  requestWindow(SETTINGS_WINDOW_LABEL, {
    url: 'index.html?view=settings',
    title: i18n.t('nav.settings'),
    width: 960,
    height: 700,
    minWidth: 720,
    minHeight: 480,
  });
}

export async function openGrowthChartWindow(patientId: number, title: string): Promise<void> {
  // The id becomes part of a window label and of a page address: only a row id is accepted.
  if (!Number.isSafeInteger(patientId) || patientId <= 0) {
    throw new Error(`not a patient id: ${String(patientId)}`);
  }
  const label = growthChartWindowLabel(patientId);
  if (await focusExistingWindow(label)) return;
  requestWindow(label, {
    url: `index.html?view=growth-chart&patientId=${patientId}`,
    title,
    width: 720,
    height: 780,
    minWidth: 480,
    minHeight: 500,
  });
}
