import { useMemo } from 'react';
import { dateLocale, useTranslation } from '../i18n';
import type { ScheduleCalendarLabels } from './ScheduleCalendar';
import { slotNamer } from './slotName';

/** The calendar's texts in the window's language; `withHeader` false leaves title and subtitle
 *  empty. The same texts are the same object until the language changes, so that the grid, which
 *  takes the slots' names from them, is not drawn again with every draw of its owner. */
export function useScheduleLabels(withHeader: boolean): ScheduleCalendarLabels {
  const { t, i18n } = useTranslation();
  const language = i18n.language;
  return useMemo(
    () => ({
      title: withHeader ? t('scheduleVisit.title') : '',
      subtitle: withHeader ? t('scheduleVisit.subtitle') : '',
      threeDayView: t('scheduleVisit.view.threeDay'),
      weekView: t('scheduleVisit.view.week'),
      today: t('pediatric.timeline.today'),
      clickDayHint: t('scheduleVisit.clickDayHint'),
      scheduled: t('scheduleVisit.scheduled'),
      upcoming: t('scheduleVisit.upcoming'),
      noUpcoming: t('scheduleVisit.noUpcoming'),
      previousWeek: t('scheduleVisit.previousWeek'),
      nextWeek: t('scheduleVisit.nextWeek'),
      previousDays: t('scheduleVisit.previousDays'),
      nextDays: t('scheduleVisit.nextDays'),
      slotName: slotNamer({ locale: dateLocale(), past: t('scheduleVisit.slotPast'), scheduled: t('scheduleVisit.scheduled') }),
    }),
    [t, language, withHeader],
  );
}
