import { App } from './App';
import { GrowthChartWindow } from './GrowthChartWindow';
import { SettingsWindow } from './SettingsWindow';
import type { WindowView } from './window-view';

/** Shows the one root the window's address chose; a window never switches roots. */
export function WindowRouter({ view }: { view: WindowView }) {
  switch (view.kind) {
    case 'growth-chart':
      return <GrowthChartWindow patientId={view.patientId} />;
    case 'settings':
      return <SettingsWindow />;
    case 'main':
      return <App />;
  }
}
