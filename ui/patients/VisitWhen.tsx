// A booking's time range and date, with their icons, as the visit rows and the cancel dialog show it.
import { Group, Text } from '@mantine/core';
import type { Session } from '../data';
import { formatDate } from '../visitTimes/timeSlots';
import { CalendarIcon, ClockIcon } from '../widgets/icons';
import { visitTimeRange } from './patientVisits';

export function VisitWhen({ visit }: { visit: Session }) {
  return (
    <Group gap={12} wrap="nowrap">
      <Group gap={4} wrap="nowrap">
        <ClockIcon size={16} />
        <Text fw={600} size="sm" data-testid="visit-time-range">
          {visitTimeRange(visit)}
        </Text>
      </Group>
      <Group gap={4} wrap="nowrap" c="dimmed">
        <CalendarIcon size={14} />
        <Text size="xs" c="dimmed">
          {formatDate(visit.scheduledAt ?? '')}
        </Text>
      </Group>
    </Group>
  );
}
