// The three totals of the period: visits, services and income. They always show the rows held,
// with no loading state of their own.
import { Card } from '@mantine/core';
import type { ReactNode } from 'react';
import { formatEuro } from '../documents/formatEuro';
import { useTranslation } from '../i18n';
import { PeopleIcon, ReceiptIcon } from '../widgets/icons';
import type { ReportTotals } from './aggregateReport';
import { MoneyIcon } from './MoneyIcon';
import classes from './ReportsScreen.module.css';

function StatCard({ icon, label, value, testId, color }: { icon: ReactNode; label: string; value: string; testId: string; color?: string }) {
  return (
    <Card withBorder padding={16} className={classes.statCard} data-testid={testId}>
      <div className={classes.statHead}>
        {icon}
        <span>{label}</span>
      </div>
      <div className={classes.statValue} style={color ? { color } : undefined} data-testid={`${testId}-value`}>
        {value}
      </div>
    </Card>
  );
}

export function StatTiles({ totals }: { totals: ReportTotals }) {
  const { t } = useTranslation();
  return (
    <div className={classes.summaryGrid} data-testid="reports-summary">
      <StatCard icon={<PeopleIcon />} label={t('reports.stats.patients')} value={String(totals.patients)} testId="reports-stat-patients" />
      <StatCard icon={<ReceiptIcon />} label={t('reports.stats.services')} value={String(totals.services)} testId="reports-stat-services" />
      <StatCard
        icon={<MoneyIcon />}
        label={t('reports.stats.income')}
        value={formatEuro(totals.income)}
        testId="reports-stat-income"
        color="#0f6cbd"
      />
    </div>
  );
}
