// The growth-chart window's content: the disclaimer, the weeks/months switch and the child's
// weight, length and head-circumference charts.
import { Button, Group, Loader, Stack, Text } from '@mantine/core';
import { useState } from 'react';
import type { GrowthMeasurement } from '../data';
import { useTranslation } from '../i18n';
import { chartAgeUnit } from './chartAgeUnit';
import { GrowthChart } from './GrowthChart';
import { GROWTH_CHARTS, type AxisUnit } from './growthCharts';
import { useGrowthMeasurements } from './useGrowthMeasurements';

export interface GrowthChartPanelProps {
  patientId: number;
  dateOfBirth: string;
  gender: string;
  /** The patient's measurements when the caller reads them (null while it does); without them
   *  the panel reads them itself. */
  measurements?: GrowthMeasurement[] | null;
}

const UNITS: ReadonlyArray<[AxisUnit, string]> = [
  ['weeks', 'pediatric.chart.unitWeeks'],
  ['months', 'pediatric.chart.unitMonths'],
];

export function GrowthChartPanel({ patientId, dateOfBirth, gender, measurements: given }: GrowthChartPanelProps) {
  const { t } = useTranslation();
  const measurements = useGrowthMeasurements(patientId, given);
  // Chosen once, by the child's age when the panel opens; afterwards only the buttons change it.
  const [axisUnit, setAxisUnit] = useState<AxisUnit>(() => (chartAgeUnit(dateOfBirth).unit === 'weeks' ? 'weeks' : 'months'));

  if (measurements === null) return <Loader size="xs" data-testid="growth-chart-panel-loading" />;
  if (measurements.length === 0) {
    return (
      <Text fz={12} c="#616161" data-testid="growth-chart-empty">
        {t('pediatric.chart.empty')}
      </Text>
    );
  }
  return (
    <Stack gap={12} data-testid="growth-chart-panel">
      <Group justify="space-between" align="center" gap={12} wrap="wrap">
        <Text fz={12} c="dimmed" data-testid="growth-chart-disclaimer">
          {t('pediatric.chart.disclaimer')}
        </Text>
        <Group gap={4} wrap="nowrap">
          {UNITS.map(([unit, key]) => (
            <Button
              key={unit}
              size="xs"
              variant={axisUnit === unit ? 'filled' : 'outline'}
              aria-pressed={axisUnit === unit}
              data-testid={`growth-chart-unit-${unit}`}
              onClick={() => setAxisUnit(unit)}
            >
              {t(key)}
            </Button>
          ))}
        </Group>
      </Group>
      {GROWTH_CHARTS.map((chart) => (
        <GrowthChart key={chart.metric} {...chart} dateOfBirth={dateOfBirth} gender={gender} measurements={measurements} axisUnit={axisUnit} />
      ))}
    </Stack>
  );
}
