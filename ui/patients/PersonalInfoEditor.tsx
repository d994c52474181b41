// The editor of the personal-information card: the patient's fields and guardians, written as
// they stand by Save. Nothing here is a form submission, so the browser's own check of the
// e-mail box never stands in the way of saving.
import { Button, Group, Input, Radio, Select, Stack, Text, Tooltip } from '@mantine/core';
import { OneLineInput } from '../widgets/OneLineInput';
import { MultiLineInput } from '../widgets/MultiLineInput';
import { useId } from 'react';
import { useTranslation } from '../i18n';
import { CrossIcon, SaveIcon } from '../widgets/icons';
import { DateOfBirthInput } from './DateOfBirthInput';
import { GuardiansEditor } from './GuardiansEditor';
import classes from './PatientForm.module.css';
import type { StoredGuardianDraft } from './saveGuardianDrafts';
import type { PatientDetailsForm } from './savePatientDetails';

/** The blood types offered by the editor, in its order. */
export const DETAIL_BLOOD_TYPES = ['A+', 'A-', 'B+', 'B-', 'O+', 'O-', 'AB+', 'AB-'];

export interface PersonalInfoEditorProps {
  form: PatientDetailsForm;
  drafts: StoredGuardianDraft[];
  saving: boolean;
  onField: (field: keyof PatientDetailsForm, value: string) => void;
  onDrafts: (drafts: StoredGuardianDraft[]) => void;
  onCancel: () => void;
  onSave: () => void;
}

export function PersonalInfoEditor({ form, drafts, saving, onField, onDrafts, onCancel, onSave }: PersonalInfoEditorProps) {
  const { t } = useTranslation();
  const label = (name: string) => t(`patientRegistration.fields.${name}`);
  const dateOfBirthId = useId();
  const text = (field: keyof PatientDetailsForm) => ({
    value: form[field] ?? '',
    onChange: (event: { currentTarget: { value: string } }) => onField(field, event.currentTarget.value),
  });
  return (
    <Stack gap="md" data-testid="personal-info-editor">
      <div className={classes.grid}>
        <OneLineInput label={label('firstName')} {...text('firstName')} data-testid="edit-first-name" />
        <OneLineInput label={label('lastName')} {...text('lastName')} data-testid="edit-last-name" />
        <OneLineInput label={label('personalNumber')} disabled {...text('personalNumber')} data-testid="edit-personal-number" />
        <Input.Wrapper labelElement="div" label={label('dateOfBirth')} labelProps={{ id: `${dateOfBirthId}-label` }}>
          <DateOfBirthInput value={form.dateOfBirth ?? ''} onChange={(date) => onField('dateOfBirth', date)} labelId={`${dateOfBirthId}-label`} />
        </Input.Wrapper>
        <OneLineInput type="tel" label={label('phone')} {...text('phone')} data-testid="edit-phone" />
        <OneLineInput type="email" label={label('email')} {...text('email')} data-testid="edit-email" />
        <OneLineInput label={label('city')} {...text('city')} data-testid="edit-city" />
        <Select
          label={label('bloodType')}
          placeholder={label('bloodTypePlaceholder')}
          data={DETAIL_BLOOD_TYPES}
          value={form.bloodType || null}
          onChange={(bloodType) => onField('bloodType', bloodType ?? '')}
          allowDeselect={false}
          data-testid="edit-blood-type"
        />
        <Radio.Group className={classes.wide} label={label('gender')} value={form.gender ?? ''} onChange={(gender) => onField('gender', gender)}>
          <Group gap={24} mt={6}>
            {['male', 'female', 'other'].map((gender) => (
              <Radio key={gender} value={gender} label={label(gender)} data-testid={`edit-gender-${gender}`} />
            ))}
          </Group>
        </Radio.Group>
        <MultiLineInput className={classes.wide} resize="vertical" label={label('allergies')} {...text('allergies')} data-testid="edit-allergies" />
        <MultiLineInput
          className={classes.wide}
          resize="vertical"
          label={label('medicalHistory')}
          {...text('medicalHistory')}
          data-testid="edit-medical-history"
        />
      </div>
      <Text fw={600} size="sm">
        {t('guardian.sectionTitle')}
      </Text>
      <GuardiansEditor value={drafts} onChange={onDrafts} />
      <Group justify="flex-end" gap={8} pt="sm" style={{ borderTop: '1px solid var(--mantine-color-gray-3)' }}>
        <Tooltip label={t('patientDetail.tooltips.cancelEdit')}>
          <Button type="button" variant="default" leftSection={<CrossIcon size={16} />} onClick={onCancel} data-testid="patient-edit-cancel">
            {t('patientDetail.cancelEdit')}
          </Button>
        </Tooltip>
        <Tooltip label={t('patientDetail.tooltips.save')}>
          <Button type="button" leftSection={<SaveIcon size={16} />} disabled={saving} onClick={onSave} data-testid="patient-save">
            {saving ? t('patientDetail.saving') : t('patientDetail.save')}
          </Button>
        </Tooltip>
      </Group>
    </Stack>
  );
}
