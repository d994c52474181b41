// The vaccine schedule editor of the settings: the vaccines and their numbered doses with the age
// at which each is due, which the pediatric visit form offers as its checklist and the timeline
// shows. Every change is written at once and the whole schedule read again; nothing is undone. A
// write that fails is told, and its dialog stays open for another try.
// Sort orders are given to new rows only: a new vaccine takes the count of vaccines listed, a new
// dose the index of its vaccine, and no existing row is renumbered.
import { Button, Group, Stack, Text } from '@mantine/core';
import { useCallback, useEffect, useRef, useState } from 'react';
import {
  addVaccineScheduleDose,
  deleteVaccineScheduleDose,
  deleteVaccineScheduleGroup,
  getVaccineSchedule,
  renameVaccineScheduleGroup,
  updateVaccineScheduleDose,
  type VaccineScheduleDose,
} from '../data';
import { useTranslation } from '../i18n';
import { PlusIcon } from '../widgets/icons';
import { ConfirmDeleteDialog } from '../widgets/ConfirmDeleteDialog';
import { useLastShown } from '../widgets/useLastShown';
import { tellWriteFailed } from '../widgets/tellUser';
import { groupVaccineSchedule, type VaccineScheduleGroup } from './groupVaccineSchedule';
import { ScheduleFormDialog } from './ScheduleFormDialog';
import { VaccineScheduleCard } from './VaccineScheduleCard';
import { wholeNumber } from './wholeNumber';

interface AddDraft {
  name: string;
  newVaccine: boolean;
  doseNumber: string;
  dueMonths: string;
  sortOrder: number;
}

interface EditDraft {
  dose: VaccineScheduleDose;
  doseNumber: string;
  dueMonths: string;
}

interface RenameDraft {
  group: VaccineScheduleGroup;
  name: string;
}

/** The two numbers of a dose, or null when either is missing or below its minimum. */
function doseNumbers(doseText: string, dueText: string): { doseNumber: number; dueMonths: number } | null {
  const doseNumber = wholeNumber(doseText);
  const dueMonths = wholeNumber(dueText);
  if (doseNumber === null || dueMonths === null || doseNumber < 1 || dueMonths < 0) return null;
  return { doseNumber, dueMonths };
}

export function PediatricSettingsSection() {
  const { t } = useTranslation();
  const [rows, setRows] = useState<VaccineScheduleDose[] | null>(null);
  const [add, setAdd] = useState<AddDraft | null>(null);
  const [edit, setEdit] = useState<EditDraft | null>(null);
  const [rename, setRename] = useState<RenameDraft | null>(null);
  const [doseToDelete, setDoseToDelete] = useState<VaccineScheduleDose | null>(null);
  const [groupToDelete, setGroupToDelete] = useState<VaccineScheduleGroup | null>(null);
  // What each dialog shows while it fades out after its save or deletion cleared it.
  const shownAdd = useLastShown(add, add !== null);
  const shownEdit = useLastShown(edit, edit !== null);
  const shownRename = useLastShown(rename, rename !== null);
  const shownDose = useLastShown(doseToDelete, doseToDelete !== null);
  const shownGroup = useLastShown(groupToDelete, groupToDelete !== null);
  const shown = useRef(true);

  const reload = useCallback(() => {
    getVaccineSchedule()
      .then((list) => {
        if (shown.current) setRows(list);
      })
      .catch((error: unknown) => console.error('[pediatric] the vaccine schedule could not be read:', error));
  }, []);

  useEffect(() => {
    shown.current = true;
    reload();
    return () => {
      shown.current = false;
    };
  }, [reload]);

  /** A dialog's write (its dialog holds its Save meanwhile); a failed write is told and leaves the
   *  dialog open with its values. */
  const save = async (write: () => Promise<unknown>, close: () => void): Promise<boolean> => {
    try {
      await write();
    } catch (error) {
      tellWriteFailed('vaccine schedule', 'patientDetail.messages.saveError', error);
      return false;
    }
    close();
    reload();
    return true;
  };

  if (rows === null) return null;
  const groups = groupVaccineSchedule(rows);

  const openAddVaccine = () => setAdd({ name: '', newVaccine: true, doseNumber: '1', dueMonths: '0', sortOrder: groups.length });
  const openAddDose = (group: VaccineScheduleGroup, index: number) => {
    const last = group.doses[group.doses.length - 1];
    const highest = Math.max(0, ...group.doses.map((d) => d.doseNumber));
    setAdd({ name: group.vaccineName, newVaccine: false, doseNumber: String(highest + 1), dueMonths: String(last?.dueMonths ?? 0), sortOrder: index });
  };

  // A value that cannot be read stops a save silently, and leaves Save usable.
  const saveAdd = async () => {
    if (add === null) return false;
    const name = add.name.trim();
    const numbers = doseNumbers(add.doseNumber, add.dueMonths);
    if (name === '' || numbers === null) return false;
    return save(() => addVaccineScheduleDose(name, numbers.doseNumber, numbers.dueMonths, add.sortOrder), () => setAdd(null));
  };

  const saveEdit = async () => {
    if (edit === null) return false;
    const numbers = doseNumbers(edit.doseNumber, edit.dueMonths);
    if (numbers === null) return false;
    const { dose } = edit;
    return save(() => updateVaccineScheduleDose(dose.id, dose.vaccineName, numbers.doseNumber, numbers.dueMonths), () => setEdit(null));
  };

  const saveRename = async () => {
    if (rename === null) return false;
    const name = rename.name.trim();
    const oldName = rename.group.vaccineName;
    if (name === '' || name === oldName) {
      setRename(null);
      return true;
    }
    return save(() => renameVaccineScheduleGroup(oldName, name), () => setRename(null));
  };

  const confirmDelete = async (write: () => Promise<void>, close: () => void): Promise<boolean> => {
    try {
      await write();
    } catch (error) {
      tellWriteFailed('vaccine schedule', 'pediatric.settings.deleteFailed', error);
      return false;
    }
    close();
    reload();
    return true;
  };
  const deleteDose = async () =>
    doseToDelete !== null && confirmDelete(() => deleteVaccineScheduleDose(doseToDelete.id), () => setDoseToDelete(null));
  const deleteGroup = async () =>
    groupToDelete !== null && confirmDelete(() => deleteVaccineScheduleGroup(groupToDelete.vaccineName), () => setGroupToDelete(null));

  return (
    <Stack gap={16} data-testid="pediatric-settings-section">
      <Group justify="space-between" wrap="nowrap">
        <Text fz={16} fw={600}>
          {t('pediatric.settings.scheduleTitle')}
        </Text>
        <Button leftSection={<PlusIcon size={16} />} onClick={openAddVaccine} data-testid="schedule-add-vaccine">
          {t('pediatric.settings.addVaccine')}
        </Button>
      </Group>
      <Text fz={12} c="dimmed">
        {t('pediatric.settings.scheduleHint')}
      </Text>
      {groups.length === 0 ? (
        <Text fz={12} c="dimmed" data-testid="schedule-empty">
          {t('pediatric.settings.empty')}
        </Text>
      ) : (
        groups.map((group, index) => (
          <VaccineScheduleCard
            key={group.vaccineName}
            group={group}
            onRename={() => setRename({ group, name: group.vaccineName })}
            onDelete={() => setGroupToDelete(group)}
            onAddDose={() => openAddDose(group, index)}
            onEditDose={(dose) => setEdit({ dose, doseNumber: String(dose.doseNumber), dueMonths: String(dose.dueMonths) })}
            onDeleteDose={setDoseToDelete}
          />
        ))
      )}

      <ScheduleFormDialog
        opened={add !== null}
        title={shownAdd?.newVaccine === false ? t('pediatric.settings.addDoseTitle', { name: shownAdd.name }) : t('pediatric.settings.addVaccineTitle')}
        name={shownAdd?.newVaccine ? { value: shownAdd.name, onChange: (name) => setAdd({ ...shownAdd, name }) } : undefined}
        doseNumber={shownAdd ? { value: shownAdd.doseNumber, onChange: (doseNumber) => setAdd({ ...shownAdd, doseNumber }) } : undefined}
        dueMonths={shownAdd ? { value: shownAdd.dueMonths, onChange: (dueMonths) => setAdd({ ...shownAdd, dueMonths }) } : undefined}
        onSave={saveAdd}
        onCancel={() => setAdd(null)}
      />
      <ScheduleFormDialog
        opened={edit !== null}
        title={t('pediatric.settings.editDoseTitle', { name: shownEdit?.dose.vaccineName ?? '' })}
        doseNumber={shownEdit ? { value: shownEdit.doseNumber, onChange: (doseNumber) => setEdit({ ...shownEdit, doseNumber }) } : undefined}
        dueMonths={shownEdit ? { value: shownEdit.dueMonths, onChange: (dueMonths) => setEdit({ ...shownEdit, dueMonths }) } : undefined}
        onSave={saveEdit}
        onCancel={() => setEdit(null)}
      />
      <ScheduleFormDialog
        opened={rename !== null}
        title={t('pediatric.settings.renameVaccine')}
        name={shownRename ? { value: shownRename.name, onChange: (name) => setRename({ ...shownRename, name }) } : undefined}
        onSave={saveRename}
        onCancel={() => setRename(null)}
      />
      {/* Doses already recorded for patients stay as they are. */}
      <ConfirmDeleteDialog
        testIdPrefix="schedule-delete"
        opened={doseToDelete !== null}
        title={t('pediatric.settings.deleteDoseTitle')}
        body={t('pediatric.settings.deleteDoseBody', { name: shownDose?.vaccineName ?? '', dose: shownDose?.doseNumber ?? '' })}
        onConfirm={deleteDose}
        onCancel={() => setDoseToDelete(null)}
      />
      <ConfirmDeleteDialog
        testIdPrefix="schedule-delete"
        opened={groupToDelete !== null}
        title={t('pediatric.settings.deleteVaccineTitle')}
        body={t('pediatric.settings.deleteVaccineBody', { name: shownGroup?.vaccineName ?? '' })}
        onConfirm={deleteGroup}
        onCancel={() => setGroupToDelete(null)}
      />
    </Stack>
  );
}
