import { Badge, Group, Stack, Text } from '@mantine/core';
import type { Session } from '../data';
import { useTranslation } from '../i18n';
import { CalendarIcon } from '../shell/icons';
import { DetailCard, EmptyLine } from './DetailCard';
import classes from './DetailRow.module.css';
import { pastVisitBadge, pastVisitDate } from './patient-visits';

export interface PastVisitsCardProps {
  visits: readonly Session[];
  onOpen: (visitId: number) => void;
}

/** Every visit of the patient that is not a booking still to come, with its status. */
export function PastVisitsCard({ visits, onOpen }: PastVisitsCardProps) {
  const { t } = useTranslation();
  return (
    <DetailCard title={t('patientDetail.pastVisits')} badge={visits.length > 0 ? visits.length : undefined} testId="past-visits">
      {visits.length === 0 ? (
        <EmptyLine testId="past-visits-empty">{t('patientDetail.noEncounters')}</EmptyLine>
      ) : (
        <Stack gap={2}>
          {visits.map((visit) => {
            const badge = pastVisitBadge(visit);
            return (
              <div
                key={visit.id}
                className={`${classes.row} ${classes.clickable}`}
                onClick={() => onOpen(visit.id)}
                data-testid="past-visit-row"
                data-visit-id={visit.id}
              >
                <Group gap={4} c="dimmed" wrap="nowrap">
                  <CalendarIcon size={14} />
                  <Text size="xs" c="dimmed" data-testid="past-visit-date">
                    {pastVisitDate(visit)}
                  </Text>
                </Group>
                <Badge tt="none" color={badge.color} variant="light" data-testid="past-visit-status">
                  {t(badge.key)}
                </Badge>
              </div>
            );
          })}
        </Stack>
      )}
    </DetailCard>
  );
}
