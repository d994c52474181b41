// One vaccine of the schedule editor: its name with rename and delete, its doses with their due
// ages, and the button that adds a dose.
import { ActionIcon, Button, Card, Group, Stack, Text, Tooltip } from '@mantine/core';
import type { VaccineScheduleDose } from '../data';
import { useTranslation } from '../i18n';
import { PencilIcon, PlusIcon, TrashIcon } from '../widgets/icons';
import type { VaccineScheduleGroup } from './groupVaccineSchedule';

export interface VaccineScheduleCardProps {
  group: VaccineScheduleGroup;
  onRename: () => void;
  onDelete: () => void;
  onAddDose: () => void;
  onEditDose: (dose: VaccineScheduleDose) => void;
  onDeleteDose: (dose: VaccineScheduleDose) => void;
}

export function VaccineScheduleCard({ group, onRename, onDelete, onAddDose, onEditDose, onDeleteDose }: VaccineScheduleCardProps) {
  const { t } = useTranslation();
  return (
    <Card withBorder p={12} data-testid="schedule-card" data-vaccine={group.vaccineName}>
      <Stack gap={8}>
        <Group justify="space-between" wrap="nowrap">
          <Text fz={14} fw={600} data-testid="schedule-card-name">
            {group.vaccineName}
          </Text>
          <Group gap={4} wrap="nowrap">
            <Tooltip label={t('pediatric.settings.renameVaccine')}>
              <ActionIcon variant="subtle" size="sm" aria-label={t('pediatric.settings.renameVaccine')} onClick={onRename} data-testid="schedule-rename">
                <PencilIcon size={16} />
              </ActionIcon>
            </Tooltip>
            <Tooltip label={t('pediatric.settings.deleteVaccine')}>
              <ActionIcon
                variant="subtle"
                size="sm"
                aria-label={t('pediatric.settings.deleteVaccine')}
                onClick={onDelete}
                data-testid="schedule-delete-vaccine"
              >
                <TrashIcon size={16} />
              </ActionIcon>
            </Tooltip>
          </Group>
        </Group>
        <Stack gap={2}>
          {group.doses.map((dose) => (
            <Group key={dose.id} gap={12} py={2} align="center" wrap="nowrap" data-testid="schedule-dose">
              <Text fz={12} miw={80} data-testid="schedule-dose-label">
                {t('pediatric.vaccinations.doseLabel', { count: dose.doseNumber })}
              </Text>
              <Text fz={12} c="dimmed" style={{ flex: 1 }} data-testid="schedule-dose-due">
                {t('pediatric.settings.dueAtMonths', { count: dose.dueMonths })}
              </Text>
              <Button size="xs" variant="subtle" onClick={() => onEditDose(dose)} data-testid="schedule-dose-edit">
                {t('settings.buttons.edit')}
              </Button>
              <ActionIcon variant="subtle" size="sm" aria-label={t('settings.buttons.delete')} onClick={() => onDeleteDose(dose)} data-testid="schedule-dose-delete">
                <TrashIcon size={16} />
              </ActionIcon>
            </Group>
          ))}
        </Stack>
        <Group>
          <Button size="xs" variant="outline" leftSection={<PlusIcon size={14} />} onClick={onAddDose} data-testid="schedule-add-dose">
            {t('pediatric.settings.addDose')}
          </Button>
        </Group>
      </Stack>
    </Card>
  );
}
