import type { ComponentType } from 'react';
import type { WindowView } from './window-view';

/** The code of the one root the window's address chose, each window loading its own only: the
 *  main window's screens, the settings window's sections and the growth charts are separate
 *  pieces of the bundle. A window never switches roots. */
export function loadWindowRoot(view: WindowView): Promise<ComponentType> {
  switch (view.kind) {
    case 'growth-chart':
      return import('./GrowthChartWindow').then(({ GrowthChartWindow }) => () => <GrowthChartWindow patientId={view.patientId} />);
    case 'settings':
      return import('./SettingsWindow').then(({ SettingsWindow }) => SettingsWindow);
    case 'main':
      return import('./App').then(({ App }) => App);
  }
}
