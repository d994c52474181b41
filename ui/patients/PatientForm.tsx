import { Button, Group, Input, Radio, Select, Stack, Text, Tooltip } from '@mantine/core';
import { OneLineInput } from '../widgets/OneLineInput';
import { MultiLineInput } from '../widgets/MultiLineInput';
import { useEffect, useId, useState, type FormEvent, type ReactNode } from 'react';
import { initDatabase, nextPlaceholderPersonalNumber } from '../data';
import { useTranslation } from '../i18n';
import { DateOfBirthInput } from './DateOfBirthInput';
import { GuardiansEditor } from './GuardiansEditor';
import { MailIcon, PersonAddIcon, PersonIcon, PersonOffIcon, PhoneIcon } from '../widgets/icons';
import { tellUser, tellWriteFailed } from '../widgets/tellUser';
import { useOneClickAction } from '../widgets/useOneClickAction';
import { useRevealFirstError } from '../widgets/useRevealFirstError';
import {
  BLOOD_TYPES,
  EMPTY_PATIENT_FORM,
  missingFields,
  patientPhoneText,
  type PatientFormValues,
  type RequiredField,
} from './patientFormValues';
import classes from './PatientForm.module.css';
import type { StoredGuardianDraft } from './saveGuardianDrafts';
import { storeRegistration } from './storeRegistration';
import { PAGE_START_FIELD } from '../widgets/pageFocus';

export interface PatientFormProps {
  initialValues?: Partial<PatientFormValues>;
  onSuccess: (patientId: number, values: PatientFormValues) => void;
}

function FormSection({ title, children }: { title: string; children: ReactNode }) {
  return (
    <Stack gap={12}>
      <Text fw={600} pb={6} style={{ borderBottom: '1px solid var(--mantine-color-gray-3)' }}>
        {title}
      </Text>
      {children}
    </Stack>
  );
}


/** The registration form: checks the values on submission, stores the patient and the guardians,
 *  and hands the new patient's id and the stored values to `onSuccess`, whose page moves on: from
 *  the first click until then Register is held, so that a second click registers no one again. */
export function PatientForm({ initialValues, onSuccess }: PatientFormProps) {
  const { t } = useTranslation();
  const initial = (): PatientFormValues => ({ ...EMPTY_PATIENT_FORM, ...initialValues });
  const [values, setValues] = useState(initial);
  const [drafts, setDrafts] = useState<StoredGuardianDraft[]>([]);
  const [submitted, setSubmitted] = useState(false);
  const registering = useOneClickAction();
  const saving = registering.busy;
  const [noId, setNoId] = useState(false);
  // The date boxes hold a real date after today, which they report as no date.
  const [birthInFuture, setBirthInFuture] = useState(false);
  // A reset draws the date boxes anew, so that a date typed only in part goes too.
  const [resets, setResets] = useState(0);
  const personalNumberId = useId();
  const dateOfBirthId = useId();
  const errors = useRevealFirstError<HTMLFormElement>();

  useEffect(() => {
    initDatabase().catch((error: unknown) => console.error('[patients] the database could not be opened:', error));
  }, []);

  const setField = (field: keyof PatientFormValues, value: string) => setValues((v) => ({ ...v, [field]: value }));
  const missing = submitted ? missingFields(values, noId) : new Set<RequiredField>();
  const requiredError = (field: RequiredField) => (missing.has(field) ? t('patientRegistration.required') : undefined);
  const birthDateError = birthInFuture && missing.has('dateOfBirth') ? t('patientRegistration.dateOfBirthInFuture') : requiredError('dateOfBirth');

  const reset = () => {
    setValues(initial());
    setDrafts([]);
    setNoId(false);
    setBirthInFuture(false);
    setSubmitted(false);
    setResets((n) => n + 1);
  };

  const toggleNoId = async () => {
    if (noId) {
      setNoId(false);
      setField('personalNumber', '');
      return;
    }
    try {
      const placeholder = await nextPlaceholderPersonalNumber();
      setField('personalNumber', placeholder);
      setNoId(true);
    } catch (error) {
      console.warn('[patients] no placeholder personal number:', error);
    }
  };

  const register = async () => {
    const outcome = await storeRegistration(values, drafts, noId);
    if (outcome.ok) {
      reset();
      onSuccess(outcome.patientId, outcome.values);
      return true;
    }
    if (outcome.failure === 'duplicate') tellUser('patientRegistration.messages.duplicatePersonalNumber');
    else tellWriteFailed('patients', 'patientRegistration.messages.error', outcome.error);
    return false;
  };

  const submit = (event: FormEvent) => {
    event.preventDefault();
    if (saving) return;
    setSubmitted(true);
    if (missingFields(values, noId).size > 0) {
      errors.reveal();
      return;
    }
    void registering.run(register);
  };

  return (
    <form ref={errors.ref} onSubmit={submit} data-testid="patient-form">
      <Stack gap={28}>
        <FormSection title={t('patientRegistration.personalInfo')}>
          <div className={classes.grid}>
            <OneLineInput
              required
              label={t('patientRegistration.fields.firstName')}
              placeholder={t('patientRegistration.fields.firstNamePlaceholder')}
              leftSection={<PersonIcon size={16} />}
              value={values.firstName}
              onChange={(event) => setField('firstName', event.currentTarget.value)}
              error={requiredError('firstName')}
              wrapperProps={{ 'data-field': 'firstName' }}
              {...PAGE_START_FIELD}
              data-testid="patient-first-name"
            />
            <OneLineInput
              required
              label={t('patientRegistration.fields.lastName')}
              placeholder={t('patientRegistration.fields.lastNamePlaceholder')}
              leftSection={<PersonIcon size={16} />}
              value={values.lastName}
              onChange={(event) => setField('lastName', event.currentTarget.value)}
              error={requiredError('lastName')}
              wrapperProps={{ 'data-field': 'lastName' }}
              data-testid="patient-last-name"
            />
            <div>
              {/* The label row holds the no-ID toggle at its right end; on a narrow column the
                  toggle moves onto a line of its own, still above the box's right end. */}
              <Group gap={6} wrap="wrap" mb={4}>
                <Input.Label required={!noId} htmlFor={personalNumberId}>
                  {t('patientRegistration.fields.personalNumber')}
                </Input.Label>
                <Button
                  type="button"
                  size="compact-xs"
                  ml="auto"
                  variant={noId ? 'filled' : 'outline'}
                  leftSection={noId ? <PersonAddIcon size={14} /> : <PersonOffIcon size={14} />}
                  onClick={() => void toggleNoId()}
                  data-testid="no-id-toggle"
                >
                  {noId ? t('patientRegistration.fields.hasId') : t('patientRegistration.fields.noId')}
                </Button>
              </Group>
              <OneLineInput
                id={personalNumberId}
                required={!noId}
                disabled={noId}
                placeholder={t('patientRegistration.fields.personalNumberPlaceholder')}
                description={noId ? t('patientRegistration.fields.noIdHint') : undefined}
                inputWrapperOrder={['label', 'input', 'description', 'error']}
                value={values.personalNumber}
                onChange={(event) => setField('personalNumber', event.currentTarget.value)}
                error={requiredError('personalNumber')}
                wrapperProps={{ 'data-field': 'personalNumber' }}
                data-testid="patient-personal-number"
              />
            </div>
            <Input.Wrapper
              withAsterisk
              labelElement="div"
              label={t('patientRegistration.fields.dateOfBirth')}
              labelProps={{ id: `${dateOfBirthId}-label` }}
              error={birthDateError}
              errorProps={{ id: `${dateOfBirthId}-error` }}
              data-field="dateOfBirth"
            >
              <DateOfBirthInput
                key={resets}
                value={values.dateOfBirth}
                onChange={(date, inFuture) => {
                  setField('dateOfBirth', date);
                  setBirthInFuture(inFuture);
                }}
                labelId={`${dateOfBirthId}-label`}
                errorId={birthDateError === undefined ? undefined : `${dateOfBirthId}-error`}
                required
              />
            </Input.Wrapper>
            {/* Required as a group: announced so, with no box of the browser's own check. */}
            <Radio.Group
              className={classes.wide}
              required
              label={t('patientRegistration.fields.gender')}
              value={values.gender}
              onChange={(gender) => setField('gender', gender)}
              error={requiredError('gender')}
              data-field="gender"
            >
              <Group gap={24} mt={6}>
                <Radio value="male" label={t('patientRegistration.fields.male')} data-testid="gender-male" />
                <Radio value="female" label={t('patientRegistration.fields.female')} data-testid="gender-female" />
              </Group>
            </Radio.Group>
            <OneLineInput
              type="tel"
              required={noId}
              label={t('patientRegistration.fields.phone')}
              placeholder={t('patientRegistration.fields.phonePlaceholder')}
              leftSection={<PhoneIcon size={16} />}
              value={values.phone}
              onChange={(event) => setField('phone', patientPhoneText(event.currentTarget.value))}
              error={requiredError('phone')}
              wrapperProps={{ 'data-field': 'phone' }}
              data-testid="patient-phone"
            />
            <OneLineInput
              required
              label={t('patientRegistration.fields.city')}
              placeholder={t('patientRegistration.fields.cityPlaceholder')}
              value={values.city}
              onChange={(event) => setField('city', event.currentTarget.value)}
              error={requiredError('city')}
              wrapperProps={{ 'data-field': 'city' }}
              data-testid="patient-city"
            />
            <OneLineInput
              type="email"
              label={t('patientRegistration.fields.email')}
              placeholder={t('patientRegistration.fields.emailPlaceholder')}
              leftSection={<MailIcon size={16} />}
              value={values.email}
              onChange={(event) => setField('email', event.currentTarget.value)}
              wrapperProps={{ 'data-field': 'email' }}
              data-testid="patient-email"
            />
          </div>
        </FormSection>

        <FormSection title={t('guardian.sectionTitle')}>
          <GuardiansEditor value={drafts} onChange={setDrafts} />
        </FormSection>

        <FormSection title={t('patientRegistration.medicalInfo')}>
          <div className={classes.grid}>
            <Select
              label={t('patientRegistration.fields.bloodType')}
              placeholder={t('patientRegistration.fields.bloodTypePlaceholder')}
              data={BLOOD_TYPES}
              value={values.bloodType === '' ? null : values.bloodType}
              onChange={(bloodType) => setField('bloodType', bloodType ?? '')}
              allowDeselect={false}
              data-testid="patient-blood-type"
            />
            <MultiLineInput
              className={classes.wide}
              resize="vertical"
              label={t('patientRegistration.fields.allergies')}
              placeholder={t('patientRegistration.fields.allergiesPlaceholder')}
              value={values.allergies}
              onChange={(event) => setField('allergies', event.currentTarget.value)}
              data-testid="patient-allergies"
            />
            <MultiLineInput
              className={classes.wide}
              resize="vertical"
              label={t('patientRegistration.fields.medicalHistory')}
              placeholder={t('patientRegistration.fields.medicalHistoryPlaceholder')}
              value={values.medicalHistory}
              onChange={(event) => setField('medicalHistory', event.currentTarget.value)}
              data-testid="patient-medical-history"
            />
          </div>
        </FormSection>

        <Group justify="flex-end" gap={10}>
          <Button type="button" variant="default" disabled={saving} onClick={reset} data-testid="patient-reset">
            {t('patientRegistration.buttons.reset')}
          </Button>
          <Tooltip label={t('patientRegistration.tooltips.register')}>
            <Button type="submit" disabled={saving} data-testid="patient-register">
              {saving ? t('patientRegistration.buttons.registering') : t('patientRegistration.buttons.register')}
            </Button>
          </Tooltip>
        </Group>
      </Stack>
    </form>
  );
}
