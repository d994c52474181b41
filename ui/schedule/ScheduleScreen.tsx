// Stand-in until the schedule screen is built: names the screen so the shell can be shown working.
import type { PendingBooking } from '../shell/pending-booking';
export interface ScheduleScreenProps {
  onOpenSession: (visitId: number) => void;
  onOpenPatient: (patientId: number) => void;
  onBookingNeedsPatient: (booking: PendingBooking) => void;
}
export function ScheduleScreen(_props: ScheduleScreenProps) { return <div data-testid="stand-in-schedule">ScheduleScreen</div>; }
