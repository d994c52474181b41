import { Badge, Button, Stack } from '@mantine/core';
import type { Session } from '../data';
import { useTranslation } from '../i18n';
import { DetailCard, EmptyLine } from './DetailCard';
import classes from './DetailRow.module.css';
import { VisitWhen } from './VisitWhen';

export interface UpcomingVisitsCardProps {
  visits: readonly Session[];
  onOpen: (visitId: number) => void;
  onCancel: (visitId: number) => void;
}

/** The patient's bookings still to come, the furthest first, each with its cancel button. A row's
 *  time and status are a button of their own that opens the visit, beside the cancel button (a
 *  button may not hold another): in the Tab order, named by what it shows, pressed by a click,
 *  Enter or Space. A click on the rest of the row, around the two buttons, opens the visit too. */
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
              onClick={(event) => {
                if (event.target === event.currentTarget) onOpen(visit.id);
              }}
              data-testid="upcoming-visit-row"
              data-visit-id={visit.id}
            >
              <button type="button" className={classes.opener} onClick={() => onOpen(visit.id)} data-testid="upcoming-visit-open">
                <VisitWhen visit={visit} />
                <Badge tt="none" color="green" variant="light" component="span">
                  {t('scheduleVisit.status.scheduled')}
                </Badge>
              </button>
              <Button size="compact-sm" variant="subtle" color="red" onClick={() => onCancel(visit.id)} data-testid="upcoming-visit-cancel">
                {t('scheduleVisit.buttons.cancelVisit')}
              </Button>
            </div>
          ))}
        </Stack>
      )}
    </DetailCard>
  );
}
