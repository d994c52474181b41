// The days of a week or month, newest first, each with its visits, services and income, and a bar
// that measures the day's income against the best day's.
import { Card, Loader } from '@mantine/core';
import { useTranslation } from '../i18n';
import { formatEuro } from '../documents/formatEuro';
import type { DaySummary } from './aggregateReport';
import { dayRowLabel } from './periodLabel';
import classes from './DailyBreakdown.module.css';

export interface DailyBreakdownProps {
  days: DaySummary[];
  loading: boolean;
  locale: string;
}

const BAR_MAX_PX = 80;

export function DailyBreakdown({ days, loading, locale }: DailyBreakdownProps) {
  const { t } = useTranslation();
  // Measured against at least 1 euro, so that a best day under a euro gets a shorter bar.
  const maxDayIncome = Math.max(1, ...days.map((d) => d.income));
  let content;
  if (loading || days.length === 0) {
    content = (
      <div className={classes.empty} data-testid="reports-daily-empty">
        {loading ? <Loader size="sm" aria-label={t('reports.loading')} /> : t('reports.daily.empty')}
      </div>
    );
  } else {
    content = (
      <>
        <div className={`${classes.row} ${classes.headRow}`}>
          <span>{t('reports.daily.date')}</span>
          <span className={classes.number}>{t('reports.stats.patients')}</span>
          <span className={classes.number}>{t('reports.stats.services')}</span>
          <span className={classes.number}>{t('reports.stats.income')}</span>
        </div>
        {days.map((day) => {
          // Halves up, as Math.round rounds positive amounts.
          const bar = Math.round((day.income / maxDayIncome) * BAR_MAX_PX);
          return (
            <div key={day.ymd} className={classes.row} data-testid="reports-day-row" data-ymd={day.ymd}>
              <span className={classes.day} data-testid="reports-day-label">
                {dayRowLabel(day.ymd, locale)}
              </span>
              <span className={classes.number} data-testid="reports-day-patients">
                {day.patients}
              </span>
              <span className={classes.number} data-testid="reports-day-services">
                {day.services}
              </span>
              <span className={classes.incomeCell}>
                {bar > 0 && <span className={classes.bar} style={{ width: bar }} data-testid="reports-day-bar" />}
                <span className={classes.income} data-testid="reports-day-income">
                  {formatEuro(day.income)}
                </span>
              </span>
            </div>
          );
        })}
      </>
    );
  }
  return (
    <Card withBorder padding={0} className={classes.tableCard} data-testid="reports-daily">
      <div className={classes.tableTitle}>{t('reports.daily.title')}</div>
      {content}
    </Card>
  );
}
