// The two editors of other screen areas that the settings window hosts, each loaded the first
// time it is shown.
import { lazy } from 'react';

export const LazyManageSection = lazy(() => import('../visits/ManageSection').then((module) => ({ default: module.ManageSection })));

export const LazyPediatricSettingsSection = lazy(() =>
  import('../pediatric/PediatricSettingsSection').then((module) => ({ default: module.PediatricSettingsSection })),
);
