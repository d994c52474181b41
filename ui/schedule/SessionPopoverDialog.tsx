// One booked visit of the schedule: its patient, time, phone and status, with the ways on from
// there (cancel, book another in the same slot, open the visit or its patient). Cancel is held
// from its first click until the popover opens again; a cancellation that fails is told and
// gives it back.
import { Badge, Button, Group, Modal, Stack, Text, Tooltip, UnstyledButton } from '@mantine/core';
import type { Session } from '../data';
import { useTranslation } from '../i18n';
import { tellWriteFailed } from '../widgets/tellUser';
import { useOneClickAction } from '../widgets/useOneClickAction';
import { ArrowRightIcon, ClockIcon, OpenLinkIcon, PhoneIcon, PlusIcon } from '../widgets/icons';
import { DEFAULT_VISIT_MINUTES, formatDate, timeRange } from '../visitTimes/timeSlots';

export interface SessionPopoverDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  session: Session | null;
  canScheduleAnother: boolean;
  onScheduleAnother: () => void;
  /** Cancels the booking and closes the popover; a rejection means it failed. */
  onCancel: () => Promise<void>;
  onOpenSession: () => void;
  onOpenPatient: () => void;
}

function statusKey(session: Session): string {
  if (session.status === 'cancelled') return 'sessions.status.cancelled';
  if (session.endedAt) return 'sessions.status.ended';
  return `sessions.status.${session.status}`;
}

export function SessionPopoverDialog({
  open,
  onOpenChange,
  session,
  canScheduleAnother,
  onScheduleAnother,
  onCancel,
  onOpenSession,
  onOpenPatient,
}: SessionPopoverDialogProps) {
  const { t } = useTranslation();
  const booked = session?.status === 'scheduled';
  const cancelling = useOneClickAction({ opened: open });
  const cancel = () => void cancelling.run(onCancel, (error) => tellWriteFailed('schedule', 'scheduleVisit.messages.error', error));
  const secondary = 'var(--mantine-color-dimmed)';

  const title = !session ? null : booked ? (
    <UnstyledButton onClick={onOpenPatient} style={{ display: 'inline-flex', alignItems: 'center', gap: 4 }} data-testid="session-popover-patient">
      <Text component="span" fz={28} fw={700} lh={1.2}>
        {session.patientName}
      </Text>
      <OpenLinkIcon size={14} />
    </UnstyledButton>
  ) : (
    <Text component="span" fw={700} data-testid="session-popover-patient-name">
      {session.patientName}
    </Text>
  );

  return (
    <Modal opened={open} onClose={() => onOpenChange(false)} size={360} title={title}>
      {session && (
        <Stack gap={8} mt={8} data-testid="session-popover">
          <Group gap={8} wrap="nowrap">
            <ClockIcon size={16} color={secondary} />
            <Text fz={14} fw={600} data-testid="session-popover-time">
              {timeRange(session.scheduledAt ?? '', session.scheduledDurationMinutes ?? DEFAULT_VISIT_MINUTES)}
            </Text>
            <Text fz={12} c="dimmed" data-testid="session-popover-date">
              {session.scheduledAt ? formatDate(session.scheduledAt) : ''}
            </Text>
          </Group>
          {session.phone && (
            <Group gap={8} wrap="nowrap">
              <PhoneIcon size={16} color={secondary} />
              <Text fz={14}>{session.phone}</Text>
            </Group>
          )}
          <Badge variant="light" tt="none" color={booked ? 'blue' : 'cyan'} style={{ alignSelf: 'flex-start' }} data-testid="session-popover-status">
            {t(statusKey(session))}
          </Badge>
          {/* Within the dialog's width the buttons go onto a second row rather than cut a label
              (the longer busy label of Cancel, in Albanian). */}
          <Group justify="space-between" mt={8} gap={8}>
            {booked ? (
              <Tooltip label={t('scheduleVisit.tooltips.cancel')}>
                <Button variant="outline" color="red" disabled={cancelling.busy} onClick={cancel} data-testid="session-popover-cancel">
                  {cancelling.busy ? t('scheduleVisit.buttons.cancelling') : t('scheduleVisit.buttons.cancel')}
                </Button>
              </Tooltip>
            ) : (
              <span />
            )}
            <Group gap={8} wrap="nowrap">
              {canScheduleAnother && (
                <Tooltip label={t('scheduleVisit.tooltips.add')}>
                  <Button variant="default" leftSection={<PlusIcon size={16} />} onClick={onScheduleAnother} data-testid="session-popover-add">
                    {t('scheduleVisit.buttons.add')}
                  </Button>
                </Tooltip>
              )}
              {!booked && (
                <Tooltip label={t('scheduleVisit.tooltips.open')}>
                  <Button leftSection={<ArrowRightIcon size={16} />} onClick={onOpenSession} data-testid="session-popover-open">
                    {t('scheduleVisit.buttons.open')}
                  </Button>
                </Tooltip>
              )}
              <Tooltip label={t('scheduleVisit.tooltips.close')}>
                <Button variant="default" onClick={() => onOpenChange(false)} data-testid="session-popover-close">
                  {t('scheduleVisit.buttons.close')}
                </Button>
              </Tooltip>
            </Group>
          </Group>
        </Stack>
      )}
    </Modal>
  );
}
