// The three cards that follow a child's care on the record: the checkup and vaccine timeline, the
// launcher of the growth-chart window (until the eighteenth birthday), and the next well-child
// checkup counted from the last visit, with a booking dialog while nothing is booked ahead. The
// record shows them only with the pediatrics module on and a date of birth.
import { Button, Group, Text } from '@mantine/core';
import { memo, useState } from 'react';
import type { Patient, PatientLongField, Session } from '../data';
import { useTranslation } from '../i18n';
import { ageInMonths } from '../pediatric/ageInMonths';
import { nextFollowUp } from '../pediatric/nextFollowUp';
import { PediatricTimeline } from '../pediatric/PediatricTimeline';
import { ScheduleFollowUpDialog } from '../schedule/ScheduleFollowUpDialog';
import { formatDate } from '../visitTimes/timeSlots';
import { OpenLinkIcon } from '../widgets/icons';
import { HoverTooltip } from '../widgets/HoverTooltip';
import { openGrowthChartWindow } from '../shell/api/windows';
import { localMidnight, splitIsoDate } from './birthDate';
import { DetailCard } from './DetailCard';

/** The growth charts are offered up to this age in whole months, the eighteenth birthday. */
export const GROWTH_CHART_MONTHS = 216;

export interface PediatricCardsProps {
  patient: Omit<Patient, PatientLongField>;
  /** Every visit of the patient as loaded, cancelled ones included. */
  visits: readonly Session[];
  hasUpcomingVisit: boolean;
  lastVisitAt: string | null;
  reloadAll: () => Promise<void>;
}

/** The local day of a YYYY-MM-DD text, at midnight. */
function dayOf(isoDate: string): Date {
  const { day, month, year } = splitIsoDate(isoDate);
  return localMidnight(Number(day), Number(month), Number(year));
}

export const PediatricCards = memo(function PediatricCards({ patient, visits, hasUpcomingVisit, lastVisitAt, reloadAll }: PediatricCardsProps) {
  const { t } = useTranslation();
  const [followUpOpen, setFollowUpOpen] = useState(false);
  const dateOfBirth = patient.dateOfBirth;
  const followUp = nextFollowUp(dateOfBirth, lastVisitAt ?? undefined);

  const openCharts = () =>
    openGrowthChartWindow(patient.id, `${patient.firstName} ${patient.lastName}`).catch((error: unknown) =>
      console.error('[patient] the growth charts could not be opened:', error),
    );
  const reloadAfterBooking = () =>
    void reloadAll().catch((error: unknown) => console.error('[patient] the record could not be read again after booking:', error));

  return (
    <>
      <DetailCard title={t('pediatric.timeline.title')} testId="pediatric-timeline">
        <PediatricTimeline patientId={patient.id} dateOfBirth={dateOfBirth} sessions={visits} />
      </DetailCard>
      {ageInMonths(dateOfBirth, new Date()) < GROWTH_CHART_MONTHS && (
        <DetailCard
          title={t('pediatric.chart.title')}
          testId="pediatric-growth-chart"
          actions={
            <HoverTooltip label={t('pediatric.chart.openWindowTooltip')}>
              <Button
                variant="outline"
                leftSection={<OpenLinkIcon size={16} />}
                onClick={() => void openCharts()}
                data-testid="growth-chart-open"
              >
                {t('pediatric.chart.openWindow')}
              </Button>
            </HoverTooltip>
          }
        />
      )}
      {followUp !== null && (
        <DetailCard title={t('pediatric.followUp.title')} testId="pediatric-follow-up">
          <Group justify="space-between" wrap="nowrap">
            <Text fz={14} data-testid="follow-up-recommendation">
              {t('pediatric.followUp.recommendation', {
                age: t('pediatric.age.months', { count: followUp.ageMonths }),
                start: formatDate(followUp.weekStartIso),
                end: formatDate(followUp.weekEndIso),
              })}
            </Text>
            {!hasUpcomingVisit && (
              <Button style={{ flexShrink: 0 }} onClick={() => setFollowUpOpen(true)} data-testid="follow-up-schedule">
                {t('pediatric.followUp.scheduleButton')}
              </Button>
            )}
          </Group>
          {hasUpcomingVisit && (
            <Text fz={12} c="dimmed" mt={4} data-testid="follow-up-already-booked">
              {t('pediatric.followUp.alreadyScheduled')}
            </Text>
          )}
          {followUpOpen && (
            <ScheduleFollowUpDialog
              open
              onOpenChange={setFollowUpOpen}
              patient={{
                id: patient.id,
                firstName: patient.firstName,
                lastName: patient.lastName,
                phone: patient.phone,
                personalNumber: patient.personalNumber,
              }}
              initialDate={dayOf(followUp.dueDateIso)}
              onScheduled={reloadAfterBooking}
            />
          )}
        </DetailCard>
      )}
    </>
  );
});
