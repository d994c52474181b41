import { Button, Center, Stack } from '@mantine/core';
import type { ActivityEntry } from '../data';
import { useTranslation } from '../i18n';
import { activityLabel, activityTime } from './activityText';
import { DetailCard, EmptyLine } from './DetailCard';
import classes from './DetailRow.module.css';
import { ACTIVITY_PAGE_SIZE } from './usePatientRecord';
import { HoverTooltip } from '../widgets/HoverTooltip';

export interface ActivityCardProps {
  activities: readonly ActivityEntry[];
  total: number;
  limit: number;
  loading: boolean;
  loadActivity: (limit: number) => Promise<void>;
}

/** The patient's activity, newest first, a page at a time; "More" reads the larger page anew. The
 *  rows are plain markup, drawn on every load of the feed. */
export function ActivityCard({ activities, total, limit, loading, loadActivity }: ActivityCardProps) {
  const { t } = useTranslation();
  const more = () =>
    loadActivity(limit + ACTIVITY_PAGE_SIZE).catch((error: unknown) => console.error('[patient] more activity could not be read:', error));
  return (
    <DetailCard title={t('patientDetail.activity')} badge={total > 0 ? total : undefined} testId="activity">
      {activities.length === 0 ? (
        <EmptyLine testId="activity-empty">{t('patientDetail.noActivity')}</EmptyLine>
      ) : (
        <Stack gap={2}>
          {activities.map((entry) => (
            <div key={entry.id} className={classes.row} data-testid="activity-row">
              <span className={classes.text}>
                <span data-testid="activity-label">{activityLabel(t, entry)}</span>
                {entry.actorName && <span className={classes.muted}>{t('patientDetail.activityBy', { name: entry.actorName })}</span>}
              </span>
              <span className={classes.muted}>{activityTime(entry.occurredAt)}</span>
            </div>
          ))}
        </Stack>
      )}
      {total > activities.length && (
        <Center mt="xs">
          <HoverTooltip label={t('patientDetail.tooltips.showMoreActivity')}>
            <Button variant="subtle" size="compact-sm" disabled={loading} onClick={() => void more()} data-testid="activity-more">
              {t('patientDetail.showMoreActivity')}
            </Button>
          </HoverTooltip>
        </Center>
      )}
    </DetailCard>
  );
}
