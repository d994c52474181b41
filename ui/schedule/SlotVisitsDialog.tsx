// The visits that share one slot of the calendar, with an offer to book one more there.
import { Button, Group, Modal, Stack, Text, UnstyledButton } from '@mantine/core';
import type { Session } from '../data';
import { useTranslation } from '../i18n';
import { PlusIcon } from '../widgets/icons';
import { DEFAULT_VISIT_MINUTES, timeRange } from '../visitTimes/timeSlots';

export interface SlotVisitsDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** "09:15 — Mon 6" */
  label: string;
  sessions: Session[];
  onSelectSession: (session: Session) => void;
  canScheduleAnother: boolean;
  onScheduleAnother: () => void;
}

export function SlotVisitsDialog({ open, onOpenChange, label, sessions, onSelectSession, canScheduleAnother, onScheduleAnother }: SlotVisitsDialogProps) {
  const { t } = useTranslation();
  return (
    <Modal opened={open} onClose={() => onOpenChange(false)} size={360} title={<Text fw={600} data-testid="slot-visits-title">{label}</Text>}>
      <Stack gap={8} data-testid="slot-visits-dialog">
        {sessions.map((session) => (
          <UnstyledButton
            key={session.id}
            p={8}
            bd="1px solid var(--mantine-color-gray-3)"
            style={{ borderRadius: 8 }}
            onClick={() => onSelectSession(session)}
            data-testid="slot-visit-row"
          >
            <Text fw={600} size="sm">
              {session.patientName}
            </Text>
            <Text size="xs" c="dimmed">
              {timeRange(session.scheduledAt ?? '', session.scheduledDurationMinutes ?? DEFAULT_VISIT_MINUTES)}
            </Text>
          </UnstyledButton>
        ))}
        <Group justify="space-between" mt={8}>
          {canScheduleAnother ? (
            <Button leftSection={<PlusIcon size={16} />} onClick={onScheduleAnother} data-testid="slot-visits-schedule">
              {t('scheduleVisit.buttons.schedule')}
            </Button>
          ) : (
            <span />
          )}
          <Button variant="default" onClick={() => onOpenChange(false)} data-testid="slot-visits-close">
            {t('scheduleVisit.buttons.close')}
          </Button>
        </Group>
      </Stack>
    </Modal>
  );
}
