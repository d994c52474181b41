// The page "schedule": the booked visits of a week or three days beside the upcoming list, where
// staff book a visit into a slot, look at one, cancel it, or open it or its patient.
import { Box } from '@mantine/core';
import { useCallback, useEffect, useRef, useState } from 'react';
import { cancelSession, initDatabase, type Session } from '../data';
import { clinicHourBounds, getClinicHours, type HourBounds } from '../visitTimes/clinicHours';
import type { PendingBooking } from '../shell/api/pendingBooking';
import { bookVisit } from './bookVisit';
import { ScheduleCalendar } from './ScheduleCalendar';
import { ScheduleVisitDialog, type ScheduleRequest } from './ScheduleVisitDialog';
import { SessionPopoverDialog } from './SessionPopoverDialog';
import { SlotVisitsDialog } from './SlotVisitsDialog';
import { isSlotTimePast, slotLabel, toIsoDate } from '../visitTimes/timeSlots';
import { useRangeVisits } from './useRangeVisits';
import { useScheduleLabels } from './useScheduleLabels';
import { useUpcomingVisits } from './useUpcomingVisits';

export interface ScheduleScreenProps {
  onOpenSession: (visitId: number) => void;
  onOpenPatient: (patientId: number) => void;
  onBookingNeedsPatient: (booking: PendingBooking) => void;
}

/** The slot from which a visit or a crowded slot was opened. */
interface SlotContext {
  date: Date;
  time: string;
}

const warn = (what: string) => (error: unknown) => console.warn(`[schedule] ${what}:`, error);

export function ScheduleScreen({ onOpenSession, onOpenPatient, onBookingNeedsPatient }: ScheduleScreenProps) {
  const labels = useScheduleLabels(true);
  const range = useRangeVisits();
  const upcoming = useUpcomingVisits();
  const [hourBounds, setHourBounds] = useState<HourBounds>({ start: 7, end: 20 });
  const [booking, setBooking] = useState({ open: false, date: '', time: '09:00' });
  const [slotDialog, setSlotDialog] = useState<{ open: boolean; sessions: Session[]; label: string }>({ open: false, sessions: [], label: '' });
  const [slotContext, setSlotContext] = useState<SlotContext | null>(null);
  const [popover, setPopover] = useState<{ open: boolean; session: Session | null }>({ open: false, session: null });

  const { reload: reloadUpcoming } = upcoming;
  // The opening loads run once per showing (the ref keeps a development double mount from
  // running them twice). The booking dialog reads the service catalogue itself, at each opening.
  const opened = useRef(false);
  useEffect(() => {
    if (opened.current) return;
    opened.current = true;
    initDatabase().then(() => {
      reloadUpcoming().catch(warn('upcoming visits could not be read'));
      getClinicHours().then((hours) => setHourBounds(clinicHourBounds(hours.openTime, hours.closeTime)), warn('clinic hours could not be read'));
    }, warn('the database could not be opened'));
  }, [reloadUpcoming]);

  /** After a booking or a cancellation that the database took: the grid, then the upcoming list
   *  from its start. A failed reload is not a failed booking, so it only reaches the console. */
  const reloadAfterChange = async () => {
    await range.reload().catch(warn('visits could not be read again'));
    await reloadUpcoming().catch(warn('upcoming visits could not be read again'));
  };

  const startBooking = useCallback((day: Date, time: string) => setBooking({ open: true, date: toIsoDate(day), time }), []);
  const openPopover = useCallback((session: Session) => setPopover({ open: true, session }), []);
  const onSessionClick = useCallback(
    (session: Session, day: Date, time: string) => {
      setSlotContext({ date: day, time });
      openPopover(session);
    },
    [openPopover],
  );
  const onSlotGroupClick = useCallback((sessions: Session[], day: Date, time: string) => {
    setSlotContext({ date: day, time });
    setSlotDialog({ open: true, sessions, label: slotLabel(day, time) });
  }, []);
  const onUpcomingItemClick = useCallback(
    (session: Session) => {
      setSlotContext(null);
      openPopover(session);
    },
    [openPopover],
  );

  const canScheduleAnother = slotContext !== null && !isSlotTimePast(slotContext.date, slotContext.time);
  const scheduleAnother = (closeDialog: () => void) => () => {
    if (!slotContext) return;
    closeDialog();
    startBooking(slotContext.date, slotContext.time);
  };
  const closePopover = () => setPopover((state) => ({ ...state, open: false }));
  const closeSlotDialog = () => setSlotDialog((state) => ({ ...state, open: false }));

  const onSchedule = async (request: ScheduleRequest) => {
    await bookVisit(booking.date, booking.time, request);
    await reloadAfterChange();
  };

  const onCancel = async () => {
    const session = popover.session;
    if (!session) return;
    await cancelSession(session.id);
    closePopover();
    await reloadAfterChange();
  };

  return (
    <Box h="100%" p={24} data-testid="schedule-screen">
      <ScheduleCalendar
        sessions={range.visits}
        upcoming={upcoming.upcoming}
        upcomingTotal={upcoming.total}
        upcomingLoading={upcoming.loading}
        hourBounds={hourBounds}
        labels={labels}
        onRangeChange={range.showRange}
        onEmptySlotClick={startBooking}
        onSessionClick={onSessionClick}
        onSlotGroupClick={onSlotGroupClick}
        onUpcomingItemClick={onUpcomingItemClick}
        onLoadMoreUpcoming={upcoming.loadMore}
      />
      <SlotVisitsDialog
        open={slotDialog.open}
        onOpenChange={(open) => setSlotDialog((state) => ({ ...state, open }))}
        label={slotDialog.label}
        sessions={slotDialog.sessions}
        onSelectSession={(session) => {
          closeSlotDialog();
          openPopover(session);
        }}
        canScheduleAnother={canScheduleAnother}
        onScheduleAnother={scheduleAnother(closeSlotDialog)}
      />
      <SessionPopoverDialog
        open={popover.open}
        onOpenChange={(open) => setPopover((state) => ({ ...state, open }))}
        session={popover.session}
        canScheduleAnother={canScheduleAnother}
        onScheduleAnother={scheduleAnother(closePopover)}
        onCancel={onCancel}
        onOpenSession={() => {
          closePopover();
          if (popover.session) onOpenSession(popover.session.id);
        }}
        onOpenPatient={() => {
          closePopover();
          if (popover.session) onOpenPatient(popover.session.patientId);
        }}
      />
      <ScheduleVisitDialog
        open={booking.open}
        onOpenChange={(open) => setBooking((state) => ({ ...state, open }))}
        selectedDate={booking.date}
        selectedTime={booking.time}
        onSchedule={onSchedule}
        onRegisterNewPatient={onBookingNeedsPatient}
      />
    </Box>
  );
}
