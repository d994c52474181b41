// Stand-in until the schedule screen is built: names the screen so the shell can be shown working.
import { useTranslation } from '../i18n';
import { PageHeader } from '../shell/PageHeader';
import type { PendingBooking } from '../shell/pending-booking';
export interface ScheduleScreenProps {
  onOpenSession: (visitId: number) => void;
  onOpenPatient: (patientId: number) => void;
  onBookingNeedsPatient: (booking: PendingBooking) => void;
}
export function ScheduleScreen(_props: ScheduleScreenProps) { const { t } = useTranslation(); return <PageHeader title={t('nav.schedule')} subtitle="ScheduleScreen" />; }
