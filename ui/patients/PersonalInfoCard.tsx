// The personal-information card of the patient record: the record read-only, or its editor. The
// editor's entries are the card's own and outlive the record's reloads. A save that fails is told
// in an alert with the editor kept; once the save is stored, a failing reload after it is not.
// Save is held from its first click until the editor is opened again.
import { Button } from '@mantine/core';
import { memo, useState } from 'react';
import type { ClinicalHistoryEntry, Guardian, Patient } from '../data';
import { useTranslation } from '../i18n';
import { PencilIcon } from '../widgets/icons';
import { tellWriteFailed } from '../widgets/tellUser';
import { useOneClickAction } from '../widgets/useOneClickAction';
import { DetailCard } from './DetailCard';
import { PersonalInfoEditor } from './PersonalInfoEditor';
import { PersonalInfoView } from './PersonalInfoView';
import type { StoredGuardianDraft } from './saveGuardianDrafts';
import { draftsFromGuardians, formFromPatient, savePatientDetails, type PatientDetailsForm } from './savePatientDetails';
import { HoverTooltip } from '../widgets/HoverTooltip';

export interface PersonalInfoCardProps {
  patient: Patient;
  guardians: readonly Guardian[];
  history: readonly ClinicalHistoryEntry[];
  reloadAll: () => Promise<void>;
}

export const PersonalInfoCard = memo(function PersonalInfoCard({ patient, guardians, history, reloadAll }: PersonalInfoCardProps) {
  const { t } = useTranslation();
  const [form, setForm] = useState<PatientDetailsForm | null>(null);
  const [drafts, setDrafts] = useState<StoredGuardianDraft[]>([]);
  const saving = useOneClickAction({ opened: form !== null });

  const edit = () => {
    setForm(formFromPatient(patient));
    setDrafts(draftsFromGuardians(guardians));
  };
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
            <Button variant="subtle" size="compact-sm" leftSection={<PencilIcon size={16} />} onClick={edit} data-testid="patient-edit">
              {t('patientDetail.edit')}
            </Button>
          </HoverTooltip>
        )
      }
    >
      {form === null ? (
        <PersonalInfoView patient={patient} guardians={guardians} history={history} />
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
