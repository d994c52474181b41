// The personal-information card of the patient record: the record read-only, or its editor. The
// editor's entries are the card's own and outlive the record's reloads. A save that fails is told
// in an alert with the editor kept; once the save is stored, a failing reload after it is not.
// Save is held from its first click until the editor is opened again. The record holds the start
// of the long texts only, so Edit reads the patient whole before the editor opens: a save writes
// every field, and must write them whole.
import { Button } from '@mantine/core';
import { memo, useState } from 'react';
import { getPatientById, type Guardian, type PatientOverview, type TextStart } from '../data';
import { useTranslation } from '../i18n';
import { PencilIcon } from '../widgets/icons';
import { tellUser, tellWriteFailed } from '../widgets/tellUser';
import { useOneClickAction } from '../widgets/useOneClickAction';
import { DetailCard } from './DetailCard';
import { PersonalInfoEditor } from './PersonalInfoEditor';
import { PersonalInfoView } from './PersonalInfoView';
import type { StoredGuardianDraft } from './saveGuardianDrafts';
import { draftsFromGuardians, formFromPatient, savePatientDetails, type PatientDetailsForm } from './savePatientDetails';
import { HoverTooltip } from '../widgets/HoverTooltip';

export interface PersonalInfoCardProps {
  patient: PatientOverview;
  guardians: readonly Guardian[];
  lastAssessment: TextStart | null;
  reloadAll: () => Promise<void>;
}

export const PersonalInfoCard = memo(function PersonalInfoCard({ patient, guardians, lastAssessment, reloadAll }: PersonalInfoCardProps) {
  const { t } = useTranslation();
  const [form, setForm] = useState<PatientDetailsForm | null>(null);
  const [drafts, setDrafts] = useState<StoredGuardianDraft[]>([]);
  const saving = useOneClickAction({ opened: form !== null });
  const opening = useOneClickAction({ reusable: true });

  const readAndEdit = async () => {
    const whole = await getPatientById(patient.id);
    if (whole === null) throw new Error('the patient is no longer stored');
    setForm(formFromPatient(whole));
    setDrafts(draftsFromGuardians(guardians));
  };
  const edit = () =>
    void opening.run(readAndEdit, (error) => {
      console.error('[patient] the record could not be read for editing:', error);
      return tellUser('patientDetail.messages.editReadError');
    });
  const stopEditing = () => {
    setForm(null);
    setDrafts([]);
  };

  const store = async () => {
    if (form === null) return;
    await savePatientDetails(patient.id, form, drafts, guardians);
    stopEditing();
    try {
      await reloadAll();
    } catch (error) {
      // The changes are stored; only the new reading of the record failed.
      console.warn('[patient] the record could not be read again after saving:', error);
    }
  };
  const save = () => void saving.run(store, (error) => tellWriteFailed('patient', 'patientDetail.messages.saveError', error));

  return (
    <DetailCard
      title={t('patientDetail.personalInfo')}
      testId="personal-info"
      actions={
        form === null && (
          <HoverTooltip label={t('patientDetail.tooltips.edit')}>
            <Button
              variant="subtle"
              size="compact-sm"
              leftSection={<PencilIcon size={16} />}
              disabled={opening.busy}
              onClick={edit}
              data-testid="patient-edit"
            >
              {t('patientDetail.edit')}
            </Button>
          </HoverTooltip>
        )
      }
    >
      {form === null ? (
        <PersonalInfoView patient={patient} guardians={guardians} lastAssessment={lastAssessment} />
      ) : (
        <PersonalInfoEditor
          form={form}
          drafts={drafts}
          saving={saving.busy}
          onField={(field, value) => setForm((previous) => (previous === null ? previous : { ...previous, [field]: value }))}
          onDrafts={setDrafts}
          onCancel={stopEditing}
          onSave={save}
        />
      )}
    </DetailCard>
  );
});
