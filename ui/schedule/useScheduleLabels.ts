import { useTranslation } from '../i18n';
import type { ScheduleCalendarLabels } from './ScheduleCalendar';

/** The calendar's texts in the window's language; `withHeader` false leaves title and subtitle empty. */
export function useScheduleLabels(withHeader: boolean): ScheduleCalendarLabels {
  const { t } = useTranslation();
  return {
    title: withHeader ? t('scheduleVisit.title') : '',
    subtitle: withHeader ? t('scheduleVisit.subtitle') : '',
    threeDayView: t('scheduleVisit.view.threeDay'),
    weekView: t('scheduleVisit.view.week'),
    today: t('pediatric.timeline.today'),
    clickDayHint: t('scheduleVisit.clickDayHint'),
    scheduled: t('scheduleVisit.scheduled'),
    upcoming: t('scheduleVisit.upcoming'),
    noUpcoming: t('scheduleVisit.noUpcoming'),
  };
}
