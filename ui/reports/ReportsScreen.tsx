// The reports page: the services of a day, week or month summed into visits, services and income,
// the income by service and over time, and for weeks and months a table of the days. It only
// reads data.
import { useMemo, useState } from 'react';
import { now, todayLocalDate } from '../data';
import { dateLocale, useTranslation } from '../i18n';
import { PageHeader } from '../widgets/PageHeader';
import { aggregateReport } from './aggregateReport';
import { buildLinePoints } from './buildLinePoints';
import { ChartCard } from './ChartCard';
import { DailyBreakdown } from './DailyBreakdown';
import { IncomeDonutChart } from './IncomeDonutChart';
import { IncomeLineChart } from './IncomeLineChart';
import { periodLabel } from './periodLabel';
import { ReportControls } from './ReportControls';
import { canGoNext, canGoToday, periodRange, shiftPeriod, type ReportGranularity } from './reportPeriod';
import { StatTiles } from './StatTiles';
import { useReportRows } from './useReportRows';
import classes from './ReportsScreen.module.css';

export function ReportsScreen() {
  const { t } = useTranslation();
  const [granularity, setGranularity] = useState<ReportGranularity>('day');
  const [anchor, setAnchor] = useState(() => new Date(now()));
  const { from, to } = periodRange(granularity, anchor);
  const period = useMemo(() => ({ from, to }), [from, to]);
  const { rows, loading } = useReportRows(period);

  const otherLabel = t('reports.charts.other');
  const aggregate = useMemo(() => aggregateReport(rows, otherLabel), [rows, otherLabel]);
  // Read at every drawing: the day may have changed and the language may have been switched.
  const locale = dateLocale();
  const today = todayLocalDate();
  const { linePoints, lineEveryNth } = useMemo(
    () => buildLinePoints(granularity, period, aggregate.dayIncome, aggregate.hourIncome, locale),
    [granularity, period, aggregate, locale],
  );

  return (
    <div className={classes.page} data-testid="reports-screen">
      <PageHeader title={t('reports.title')} subtitle={t('reports.subtitle')} />
      <ReportControls
        granularity={granularity}
        label={periodLabel(granularity, period, locale)}
        canNext={canGoNext(period, today)}
        canToday={canGoToday(period, today)}
        onGranularity={setGranularity}
        onPrevious={() => setAnchor((a) => shiftPeriod(granularity, a, -1))}
        onNext={() => setAnchor((a) => shiftPeriod(granularity, a, 1))}
        onToday={() => setAnchor(new Date(now()))}
      />
      <StatTiles totals={aggregate.totals} />
      <div className={classes.chartsRow} data-testid="reports-charts">
        <ChartCard title={t('reports.charts.byService')} loading={loading} empty={aggregate.serviceSlices.length === 0} testId="reports-by-service">
          <IncomeDonutChart slices={aggregate.serviceSlices} totalLabel={t('services.total')} />
        </ChartCard>
        <ChartCard title={t('reports.charts.overTime')} loading={loading} empty={aggregate.totals.income === 0} testId="reports-over-time">
          <IncomeLineChart points={linePoints} everyNthLabel={lineEveryNth} />
        </ChartCard>
      </div>
      {granularity !== 'day' && <DailyBreakdown days={aggregate.days} loading={loading} locale={locale} />}
    </div>
  );
}
