// A card of the reports with its title and either a chart or, in its place, the spinner while
// loading or the text for a period without data.
import { Card, Loader } from '@mantine/core';
import type { ReactNode } from 'react';
import { useTranslation } from '../i18n';
import classes from './ReportsScreen.module.css';

export interface ChartCardProps {
  title: string;
  loading: boolean;
  empty: boolean;
  testId: string;
  children: ReactNode;
}

export function ChartCard({ title, loading, empty, testId, children }: ChartCardProps) {
  const { t } = useTranslation();
  return (
    <Card withBorder padding={16} className={classes.chartCard} data-testid={testId}>
      <div className={classes.chartTitle}>{title}</div>
      {loading || empty ? (
        <div className={classes.chartEmpty} data-testid={`${testId}-empty`}>
          {loading ? <Loader size="sm" aria-label={t('reports.loading')} /> : t('reports.daily.empty')}
        </div>
      ) : (
        children
      )}
    </Card>
  );
}
