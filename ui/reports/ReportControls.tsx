// The period switch of the reports: day, week or month, and the moves to the previous period, the
// next one and today.
import { ActionIcon, Button, Tooltip } from '@mantine/core';
import { useTranslation } from '../i18n';
import { ChevronLeftIcon, ChevronRightIcon } from '../widgets/icons';
import type { ReportGranularity } from './reportPeriod';
import classes from './ReportsScreen.module.css';

const GRANULARITIES: ReportGranularity[] = ['day', 'week', 'month'];

export interface ReportControlsProps {
  granularity: ReportGranularity;
  label: string;
  canNext: boolean;
  canToday: boolean;
  onGranularity: (granularity: ReportGranularity) => void;
  onPrevious: () => void;
  onNext: () => void;
  onToday: () => void;
}

export function ReportControls(props: ReportControlsProps) {
  const { t } = useTranslation();
  return (
    <div className={classes.controls}>
      <div className={classes.granularity}>
        {GRANULARITIES.map((id) => (
          <Button
            key={id}
            variant={props.granularity === id ? 'filled' : 'outline'}
            aria-pressed={props.granularity === id}
            onClick={() => props.onGranularity(id)}
            data-testid={`reports-granularity-${id}`}
          >
            {t(`reports.granularity.${id}`)}
          </Button>
        ))}
      </div>
      <div className={classes.nav}>
        <Tooltip label={t('reports.prevPeriod')}>
          <ActionIcon variant="subtle" aria-label={t('reports.prevPeriod')} onClick={props.onPrevious} data-testid="reports-prev">
            <ChevronLeftIcon />
          </ActionIcon>
        </Tooltip>
        <span className={classes.periodLabel} data-testid="reports-period-label">
          {props.label}
        </span>
        <Tooltip label={t('reports.nextPeriod')}>
          <ActionIcon
            variant="subtle"
            aria-label={t('reports.nextPeriod')}
            disabled={!props.canNext}
            onClick={props.onNext}
            data-testid="reports-next"
          >
            <ChevronRightIcon />
          </ActionIcon>
        </Tooltip>
        <Button variant="outline" disabled={!props.canToday} onClick={props.onToday} data-testid="reports-today">
          {t('reports.today')}
        </Button>
      </div>
    </div>
  );
}
