// Books one visit at a fixed date and time: find and link a patient, pick an optional service of
// the catalogue (read at every opening), see the time range, and hand the booking to the owner.
// For a person not registered yet it hands a pending booking to the shell instead. Schedule is
// held from its first click until the dialog opens again, so that a second click while the
// dialog fades out after the booking books nothing more; a failed booking gives it back.
import { ActionIcon, Button, Group, Modal, NativeSelect, Stack, Text, Tooltip } from '@mantine/core';
import { useEffect, useRef, useState, type FormEvent } from 'react';
import type { PatientSearchHit } from '../data';
import { useTranslation } from '../i18n';
import { ClockIcon, CrossIcon, LinkIcon, PersonAddIcon } from '../widgets/icons';
import type { PendingBooking } from '../shell/api/pendingBooking';
import { tellWriteFailed } from '../widgets/tellUser';
import { useOneClickAction } from '../widgets/useOneClickAction';
import { useServiceCatalogue } from '../widgets/useServiceCatalogue';
import { PatientPicker } from './PatientPicker';
import { DEFAULT_VISIT_MINUTES, addMinutes } from '../visitTimes/timeSlots';
import { usePatientSearch } from './usePatientSearch';

export interface ScheduleRequest {
  patientId: number;
  phone: string;
  scheduledServiceId: number | null;
  scheduledDurationMinutes: number;
}

export interface ScheduleVisitDialogProps {
  open: boolean;
  onOpenChange: (open: boolean) => void;
  /** YYYY-MM-DD */
  selectedDate: string;
  /** HH:MM */
  selectedTime: string;
  /** Creates the visit; a rejection means it failed. */
  onSchedule: (request: ScheduleRequest) => Promise<void>;
  onRegisterNewPatient: (booking: PendingBooking) => void;
  initialPatient?: PatientSearchHit;
}

export function ScheduleVisitDialog({
  open,
  onOpenChange,
  selectedDate,
  selectedTime,
  onSchedule,
  onRegisterNewPatient,
  initialPatient,
}: ScheduleVisitDialogProps) {
  const { t } = useTranslation();
  const search = usePatientSearch();
  const [serviceId, setServiceId] = useState('');
  const [linked, setLinked] = useState<PatientSearchHit | null>(null);
  const services = useServiceCatalogue(open, 'schedule') ?? [];
  const scheduling = useOneClickAction({ opened: open });
  // Linking a patient replaces the search field with the patient, and unlinking the other way
  // round: focus goes on to the service, or back to the search, rather than to nothing.
  const serviceField = useRef<HTMLSelectElement>(null);
  const searchField = useRef<HTMLInputElement>(null);
  const linkChanged = useRef(false);
  const changeLink = (patient: PatientSearchHit | null) => {
    linkChanged.current = true;
    setLinked(patient);
  };
  useEffect(() => {
    if (!linkChanged.current) return;
    linkChanged.current = false;
    (linked ? serviceField.current : searchField.current)?.focus();
  }, [linked]);

  // Every opening, and every change of the slot while open, starts afresh (a new patient object
  // from the owner alone does not).
  const { clear } = search;
  useEffect(() => {
    if (!open) return;
    setServiceId('');
    clear();
    setLinked(initialPatient ?? null);
  }, [open, selectedDate, selectedTime, clear]);

  const service = services.find((entry) => String(entry.id) === serviceId);
  const duration = service?.durationMinutes || DEFAULT_VISIT_MINUTES;
  const scheduledServiceId = service ? service.id : null;

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (!linked) return;
    const request = { patientId: linked.id, phone: linked.phone, scheduledServiceId, scheduledDurationMinutes: duration };
    void scheduling.run(
      async () => {
        await onSchedule(request);
        onOpenChange(false);
      },
      (error) => tellWriteFailed('schedule', 'scheduleVisit.messages.error', error),
    );
  };

  const register = () => {
    onOpenChange(false);
    onRegisterNewPatient({
      prefillName: search.text,
      scheduledAt: `${selectedDate}T${selectedTime}`,
      scheduledServiceId,
      scheduledDurationMinutes: duration,
    });
  };

  return (
    <Modal
      opened={open}
      onClose={() => onOpenChange(false)}
      size={480}
      title={<Text fw={600} data-testid="schedule-visit-title">{t('scheduleVisit.newVisitFor', { date: `${selectedDate} ${selectedTime}` })}</Text>}
    >
      <form onSubmit={submit} data-testid="schedule-visit-form">
        <Stack gap={12}>
          {linked ? (
            <Group gap={8} wrap="nowrap" p={10} bd="1px solid var(--mantine-color-gray-3)" style={{ borderRadius: 8 }} data-testid="schedule-visit-linked">
              <LinkIcon size={16} />
              <div style={{ flex: 1, minWidth: 0 }}>
                <Text fw={600} size="sm">
                  {linked.firstName} {linked.lastName}
                </Text>
                <Text size="xs" c="dimmed">
                  {linked.phone ?? ''} · {linked.personalNumber ?? ''}
                </Text>
              </div>
              <ActionIcon
                variant="subtle"
                color="gray"
                size="sm"
                aria-label={t('scheduleVisit.buttons.unlinkPatient')}
                onClick={() => changeLink(null)}
                data-testid="schedule-visit-unlink"
              >
                <CrossIcon size={14} />
              </ActionIcon>
            </Group>
          ) : (
            <>
              <PatientPicker
                search={search}
                inputRef={searchField}
                onPick={(patient) => {
                  changeLink(patient);
                  search.clear();
                }}
              />
              <Button
                type="button"
                variant="transparent"
                size="compact-sm"
                leftSection={<PersonAddIcon size={16} />}
                style={{ alignSelf: 'flex-start' }}
                onClick={register}
                data-testid="schedule-visit-register"
              >
                {t('scheduleVisit.buttons.registerNewPatient')}
              </Button>
            </>
          )}
          <NativeSelect
            ref={serviceField}
            label={t('scheduleVisit.fields.service')}
            value={serviceId}
            onChange={(event) => setServiceId(event.currentTarget.value)}
            data={[
              { value: '', label: t('scheduleVisit.fields.selectService') },
              ...services.map((entry) => ({ value: String(entry.id), label: `${entry.name} (${entry.durationMinutes} min)` })),
            ]}
            data-testid="schedule-visit-service"
          />
          <Group gap={6} c="dimmed">
            <ClockIcon size={16} />
            <Text size="sm" data-testid="schedule-visit-range">
              {selectedTime} – {addMinutes(selectedTime, duration)}
            </Text>
          </Group>
          <Group justify="flex-end" gap={8}>
            <Button type="button" variant="default" onClick={() => onOpenChange(false)} data-testid="schedule-visit-close">
              {t('scheduleVisit.buttons.close')}
            </Button>
            <Tooltip label={t('scheduleVisit.tooltips.schedule')}>
              <Button type="submit" disabled={!linked || scheduling.busy} data-testid="schedule-visit-submit">
                {scheduling.busy ? t('scheduleVisit.buttons.scheduling') : t('scheduleVisit.buttons.schedule')}
              </Button>
            </Tooltip>
          </Group>
        </Stack>
      </form>
    </Modal>
  );
}
