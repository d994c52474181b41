import { Badge, Button, Group, Stack } from '@mantine/core';
import type { Session } from '../data';
import { useTranslation } from '../i18n';
import { onButtonKeys } from '../widgets/buttonKeys';
import { DetailCard, EmptyLine } from './DetailCard';
import classes from './DetailRow.module.css';
import { VisitWhen } from './VisitWhen';

export interface UpcomingVisitsCardProps {
  visits: readonly Session[];
  onOpen: (visitId: number) => void;
  onCancel: (visitId: number) => void;
}

/** The patient's bookings still to come, the furthest first, each with its cancel button. A click
 *  anywhere on a row but its cancel button opens the visit; the row's time and status are a
 *  button of their own beside the cancel button (a button may not hold another), focusable and
 *  pressed by Enter or Space. */
export function UpcomingVisitsCard({ visits, onOpen, onCancel }: UpcomingVisitsCardProps) {
  const { t } = useTranslation();
  return (
    <DetailCard
      title={t('patientDetail.upcoming')}
      badge={visits.length > 0 ? visits.length : undefined}
      badgeVariant="filled"
      testId="upcoming-visits"
    >
      {visits.length === 0 ? (
        <EmptyLine testId="upcoming-visits-empty">{t('patientDetail.noUpcoming')}</EmptyLine>
      ) : (
        <Stack gap={2}>
          {visits.map((visit) => (
            <div
              key={visit.id}
              className={`${classes.row} ${classes.clickable}`}
              onClick={() => onOpen(visit.id)}
              data-testid="upcoming-visit-row"
              data-visit-id={visit.id}
            >
              <Group gap={12} role="button" tabIndex={0} className={classes.opener} onKeyDown={onButtonKeys(() => onOpen(visit.id))} data-testid="upcoming-visit-open">
                <VisitWhen visit={visit} />
                <Badge tt="none" color="green" variant="light">
                  {t('scheduleVisit.status.scheduled')}
                </Badge>
              </Group>
              <Button
                size="compact-sm"
                variant="subtle"
                color="red"
                onClick={(event) => {
                  event.stopPropagation();
                  onCancel(visit.id);
                }}
                data-testid="upcoming-visit-cancel"
              >
                {t('scheduleVisit.buttons.cancelVisit')}
              </Button>
            </div>
          ))}
        </Stack>
      )}
    </DetailCard>
  );
}
