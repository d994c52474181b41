// Stand-in until the pediatric cards are built: in their place on the record, it opens the
// patient's growth-chart window, so that the secondary windows can be shown working.
import { memo } from 'react';
import type { Patient } from '../data';
import { openGrowthChartWindow } from '../shell/windows';

export const PediatricCards = memo(function PediatricCards({ patient }: { patient: Patient }) {
  const openCharts = () =>
    openGrowthChartWindow(patient.id, `${patient.firstName} ${patient.lastName}`).catch((error: unknown) =>
      console.error('[patient] could not open the growth charts:', error),
    );
  return (
    <div data-testid="stand-in-pediatric-cards">
      PediatricCards{' '}
      <button type="button" data-testid="stand-in-open-growth-chart" onClick={() => void openCharts()}>
        GrowthChartPanel
      </button>
    </div>
  );
});
