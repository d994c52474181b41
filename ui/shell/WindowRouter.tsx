import type { ComponentType } from 'react';
import type { WindowView } from './windowView';

/** A root of a window the main window opens once its own start has set the database up: its
 *  set-up then skips the steps on a file marked as set up by this version. Set before the root
 *  is drawn, so before its first data operation. */
async function openedAfterMainWindow<T>(root: Promise<T>): Promise<T> {
  const [loaded, { skipSetUpOfMarkedFile }] = await Promise.all([root, import('../data')]);
  skipSetUpOfMarkedFile();
  return loaded;
}

/** The code of the one root the window's address chose, each window loading its own only: the
 *  main window's screens, the settings window's sections and the growth charts are separate
 *  pieces of the bundle. A window never switches roots. */
export function loadWindowRoot(view: WindowView): Promise<ComponentType> {
  switch (view.kind) {
    case 'growth-chart':
      return openedAfterMainWindow(import('./GrowthChartWindow')).then(
        ({ GrowthChartWindow }) =>
          () => <GrowthChartWindow patientId={view.patientId} />,
      );
    case 'settings':
      return openedAfterMainWindow(import('./SettingsWindow')).then(({ SettingsWindow }) => SettingsWindow);
    case 'main':
      return import('./App').then(({ App }) => App);
  }
}
