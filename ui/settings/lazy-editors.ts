// The vaccine schedule editor of the pediatric area, which the settings window hosts, loaded the
// first time it is shown.
import { lazy } from 'react';

export const LazyPediatricSettingsSection = lazy(() =>
  import('../pediatric/PediatricSettingsSection').then((module) => ({ default: module.PediatricSettingsSection })),
);
