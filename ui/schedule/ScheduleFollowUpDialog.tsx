// A large dialog with its own schedule calendar, for booking a known patient's follow-up visit.
// It creates the visit itself; a slot that holds one visit is refused.
import { Box, Modal } from '@mantine/core';
import { useCallback, useEffect, useState } from 'react';
import { initDatabase, type PatientSearchHit, type Session } from '../data';
import { useTranslation } from '../i18n';
import { clinicHourBounds, getClinicHours, type HourBounds } from '../visitTimes/clinicHours';
import { bookVisit } from './bookVisit';
import { ScheduleCalendar } from './ScheduleCalendar';
import { ScheduleVisitDialog, type ScheduleRequest } from './ScheduleVisitDialog';
import { SlotVisitsDialog } from './SlotVisitsDialog';
import { isSlotTimePast, slotLabel, toIsoDate } from '../visitTimes/timeSlots';
import { useRangeVisits } from './useRangeVisits';
import { useScheduleLabels } from './useScheduleLabels';

export interface ScheduleFollowUpDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  patient: PatientSearchHit;
  /** The day on which the calendar opens. */
  initialDate: Date;
  onScheduled: () => void;
}

const NO_VISITS: Session[] = [];
const nothing = () => undefined;

export function ScheduleFollowUpDialog({ open, onOpenChange, patient, initialDate, onScheduled }: ScheduleFollowUpDialogProps) {
  const { t } = useTranslation();
  const labels = useScheduleLabels(false);
  const [hourBounds, setHourBounds] = useState<HourBounds>({ start: 7, end: 20 });
  const range = useRangeVisits();
  const [booking, setBooking] = useState({ open: false, date: '', time: '09:00' });
  const [slotDialog, setSlotDialog] = useState({ open: false, sessions: NO_VISITS, label: '' });
  const [groupSlot, setGroupSlot] = useState<{ day: Date; time: string } | null>(null);

  // The hours are read at every opening (the booking dialog reads the services at each of its
  // own); answers after a close are ignored.
  useEffect(() => {
    if (!open) return undefined;
    let current = true;
    initDatabase().then(
      () => {
        if (!current) return;
        getClinicHours().then(
          (hours) => current && setHourBounds(clinicHourBounds(hours.openTime, hours.closeTime)),
          (error: unknown) => console.warn('[schedule] clinic hours could not be read:', error),
        );
      },
      (error: unknown) => console.error('[schedule] the database could not be opened:', error),
    );
    return () => {
      current = false;
    };
  }, [open]);

  const book = useCallback((day: Date, time: string) => setBooking({ open: true, date: toIsoDate(day), time }), []);

  const onSchedule = async (request: ScheduleRequest) => {
    await bookVisit(booking.date, booking.time, request);
    onOpenChange(false);
    onScheduled();
  };

  return (
    <>
      <Modal
        opened={open}
        onClose={() => onOpenChange(false)}
        size="95%"
        styles={{ content: { maxWidth: 1100 } }}
        title={t('pediatric.followUp.scheduleDialogTitle', { name: `${patient.firstName} ${patient.lastName}` })}
      >
        <Box h="70vh" data-testid="follow-up-calendar">
          <ScheduleCalendar
            sessions={range.visits}
            upcoming={NO_VISITS}
            upcomingTotal={0}
            upcomingLoading={false}
            hourBounds={hourBounds}
            labels={labels}
            initialDate={initialDate}
            onRangeChange={range.showRange}
            onEmptySlotClick={book}
            onSessionClick={() => window.alert(t('pediatric.followUp.slotTaken'))}
            onSlotGroupClick={(sessions, day, time) => {
              setGroupSlot({ day, time });
              setSlotDialog({ open: true, sessions, label: slotLabel(day, time) });
            }}
            onUpcomingItemClick={nothing}
            onLoadMoreUpcoming={nothing}
          />
        </Box>
      </Modal>
      <SlotVisitsDialog
        open={slotDialog.open}
        onOpenChange={(next) => setSlotDialog((state) => ({ ...state, open: next }))}
        label={slotDialog.label}
        sessions={slotDialog.sessions}
        onSelectSession={() => setSlotDialog((state) => ({ ...state, open: false }))}
        canScheduleAnother={groupSlot !== null && !isSlotTimePast(groupSlot.day, groupSlot.time)}
        onScheduleAnother={() => {
          setSlotDialog((state) => ({ ...state, open: false }));
          if (groupSlot) book(groupSlot.day, groupSlot.time);
        }}
      />
      <ScheduleVisitDialog
        open={booking.open}
        onOpenChange={(next) => setBooking((state) => ({ ...state, open: next }))}
        selectedDate={booking.date}
        selectedTime={booking.time}
        onSchedule={onSchedule}
        onRegisterNewPatient={nothing}
        initialPatient={patient}
      />
    </>
  );
}
