// The colours of a timeline marker by status: its background and its icon.
import type { VaccinationStatus } from './vaccinationStatus';

export const TIMELINE_COLORS: Readonly<Record<VaccinationStatus, { background: string; icon: string }>> = {
  given: { background: '#9fd89f', icon: '#094509' },
  overdue: { background: '#f1bbbc', icon: '#751d1f' },
  due: { background: '#f9e2ae', icon: '#835b00' },
  upcoming: { background: '#f0f0f0', icon: '#616161' },
};
