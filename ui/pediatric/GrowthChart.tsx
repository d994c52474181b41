// One growth chart card: the chart's title over the child's values drawn against the reference
// percentiles, a picture a screen reader reads by its title and describes with the measurements
// and the latest one's place among the percentiles. Nothing at all is drawn when the child has no
// value of the chart's measure.
import { Card, Text } from '@mantine/core';
import { useId, useMemo } from 'react';
import type { GrowthMeasurement } from '../data';
import { useTranslation } from '../i18n';
import { CHART_COLORS, type ChartColors } from './chartColors';
import { growthChartConfig } from './growthChartConfig';
import { growthChartText } from './growthChartText';
import type { AxisUnit, GrowthChartKind } from './growthCharts';
import { LineChartCanvas } from './LineChartCanvas';
import { prepareGrowthChart } from './prepareGrowthChart';

export interface GrowthChartProps extends GrowthChartKind {
  dateOfBirth: string;
  gender: string | null | undefined;
  measurements: readonly GrowthMeasurement[];
  axisUnit: AxisUnit;
  colors?: ChartColors;
  /** Width and height in px, for drawing off-screen; not given on screen. */
  fixedSize?: { width: number; height: number };
}

export function GrowthChart({ metric, titleKey, unit, dateOfBirth, gender, measurements, axisUnit, colors = CHART_COLORS, fixedSize }: GrowthChartProps) {
  const { t } = useTranslation();
  // The size is compared by value: a caller may pass a new object of the same size each time.
  const width = fixedSize?.width;
  const height = fixedSize?.height;
  const described = useId();
  const drawn = useMemo(() => {
    const prepared = prepareGrowthChart({ metric, dateOfBirth, gender, measurements, axisUnit });
    const size = width !== undefined && height !== undefined ? { width, height } : undefined;
    return prepared && { config: growthChartConfig(prepared, { unit, colors, t, fixedSize: size }), text: growthChartText(prepared, unit, t) };
  }, [metric, dateOfBirth, gender, measurements, axisUnit, unit, colors, t, width, height]);
  if (!drawn) return null;
  return (
    <Card padding={12} withBorder data-testid={`growth-chart-${metric}`}>
      <Text fw={600} fz={14} lh="20px" mb={8}>
        {t(titleKey)}
      </Text>
      <LineChartCanvas
        config={drawn.config}
        fixedSize={fixedSize}
        testId={`growth-chart-canvas-${metric}`}
        label={t(titleKey)}
        describedBy={described}
      />
      {/* The chart in words, read as the picture's description; never shown. */}
      <div id={described} hidden data-testid={`growth-chart-text-${metric}`}>
        {drawn.text}
      </div>
    </Card>
  );
}
