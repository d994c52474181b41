// The list of upcoming visits beside the grid; it asks for the next page when scrolled near its end.
import { Badge, Loader, Text } from '@mantine/core';
import { memo, type UIEvent } from 'react';
import type { Session } from '../data';
import { CalendarIcon, ClockIcon } from '../widgets/icons';
import classes from './ScheduleCalendar.module.css';
import { formatDate, timeOf } from '../visitTimes/timeSlots';

const PAGING_THRESHOLD_PX = 40;

export interface UpcomingSidebarProps {
  upcoming: Session[];
  upcomingTotal: number;
  upcomingLoading: boolean;
  heading: string;
  emptyLabel: string;
  onItemClick: (session: Session) => void;
  onLoadMore: () => void;
}

export const UpcomingSidebar = memo(function UpcomingSidebar({
  upcoming,
  upcomingTotal,
  upcomingLoading,
  heading,
  emptyLabel,
  onItemClick,
  onLoadMore,
}: UpcomingSidebarProps) {
  // Paging follows scroll events only: a first page that does not fill the list asks for no more.
  const onScroll = (event: UIEvent<HTMLDivElement>) => {
    const list = event.currentTarget;
    if (upcomingLoading || upcoming.length >= upcomingTotal) return;
    if (list.scrollTop + list.clientHeight >= list.scrollHeight - PAGING_THRESHOLD_PX) onLoadMore();
  };

  return (
    <aside className={classes.sidebar} data-loading={upcomingLoading} data-testid="upcoming-sidebar">
      <Text fw={600} size="sm" display="flex" style={{ alignItems: 'center', gap: 8 }}>
        {heading}
        {upcomingTotal > 0 && (
          <Badge size="sm" variant="light" data-testid="upcoming-count">
            {upcomingTotal}
          </Badge>
        )}
      </Text>
      {upcoming.length === 0 && !upcomingLoading ? (
        <div className={classes.empty} data-testid="upcoming-empty">
          <CalendarIcon size={24} />
          <Text size="sm">{emptyLabel}</Text>
        </div>
      ) : (
        <div className={classes.list} onScroll={onScroll} data-testid="upcoming-list">
          {upcoming.map((session) => (
            <button
              key={session.id}
              type="button"
              className={classes.entry}
              onClick={() => onItemClick(session)}
              data-testid="upcoming-item"
            >
              <div className={classes.entryName}>{session.patientName}</div>
              <div className={classes.entryWhen}>
                <ClockIcon size={12} />
                {session.scheduledAt ? `${formatDate(session.scheduledAt)} · ${timeOf(session.scheduledAt)}` : ''}
              </div>
            </button>
          ))}
          {upcomingLoading && <Loader size="xs" mx="auto" my={8} display="block" data-testid="upcoming-loading" />}
        </div>
      )}
    </aside>
  );
});
