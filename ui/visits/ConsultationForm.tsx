// The consultation form: six vital signs, the four parts of the note, the therapy and the
// recommendations. It holds no state of its own: it shows the owner's value and reports every
// edit at once as the whole new value. Each field's handler stays the same across redraws, so a
// keystroke in one field redraws that field alone. The vital signs scroll sideways in a narrow
// window; a final form's strip, whose boxes are locked and take no focus, is then a named region
// that takes focus itself, so that a keyboard can scroll it.
import { Input, Stack, Text } from '@mantine/core';
import { useId, useRef, useState } from 'react';
import { useScrollsSideways } from '../widgets/useScrollsSideways';
import { CONSULTATION_FIELDS } from '../data';
import { useTranslation } from '../i18n';
import classes from './ConsultationForm.module.css';
import finalValues from '../widgets/FinalValues.module.css';
import type { ConsultationValue } from '../formValues/consultationValue';
import { SOAP_FIELDS } from '../formValues/soapFields';
import { SuggestTextarea } from '../wordSuggestions/SuggestTextarea';
import { VitalSignInput } from './VitalSignInput';
import { VITAL_SIGNS } from './vitalSigns';

export interface ConsultationFormProps {
  value: ConsultationValue;
  onChange: (value: ConsultationValue) => void;
  disabled?: boolean;
}

type Field = keyof ConsultationValue;

export function ConsultationForm({ value, onChange, disabled = false }: ConsultationFormProps) {
  const { t } = useTranslation();
  const latest = useRef({ value, onChange });
  latest.current = { value, onChange };
  const id = useId();
  const vitalsStrip = useRef<HTMLDivElement>(null);
  const scrollsSideways = useScrollsSideways(vitalsStrip);
  // Only where it scrolls and holds nothing that takes focus.
  const vitalsRegion = disabled && scrollsSideways ? { tabIndex: 0, role: 'region', 'aria-label': t('encounter.vitals.title') } : {};

  // Made once; they read the latest value and callback through the reference.
  const [setText] = useState(() => {
    const handlers = {} as Record<Field, (text: string) => void>;
    for (const [field] of CONSULTATION_FIELDS) {
      handlers[field] = (text) => latest.current.onChange({ ...latest.current.value, [field]: text });
    }
    return handlers;
  });

  const textArea = (field: Field, labelKey: string, placeholderKey: string, rows: number) => (
    <Input.Wrapper label={t(labelKey)} id={`${id}-${field}`}>
      <SuggestTextarea
        id={`${id}-${field}`}
        fieldKey={`consultation.${field}`}
        value={value[field]}
        onChange={setText[field]}
        placeholder={t(placeholderKey)}
        disabled={disabled}
        rows={rows}
      />
    </Input.Wrapper>
  );

  return (
    <Stack gap={16} className={disabled ? finalValues.final : undefined} data-testid="consultation-form">
      <Text fw={600}>{t('encounter.vitals.title')}</Text>
      <div ref={vitalsStrip} className={classes.vitalsStrip} {...vitalsRegion} data-testid="vitals-strip">
        <div className={classes.vitalsGrid}>
          {VITAL_SIGNS.map((sign) => (
            <VitalSignInput key={sign.field} sign={sign} value={value[sign.field]} onChange={setText[sign.field]} disabled={disabled} />
          ))}
        </div>
      </div>
      {SOAP_FIELDS.map((soap) => (
        <div key={soap.key}>{textArea(soap.key, soap.labelKey, soap.placeholderKey, 3)}</div>
      ))}
      <div>
        {textArea('prescriptions', 'encounter.prescriptions.title', 'encounter.prescriptions.placeholder', 4)}
        <Text size="xs" c="dimmed" mt={4}>
          {t('encounter.prescriptions.hint')}
        </Text>
      </div>
      {textArea('recommendations', 'encounter.recommendations.title', 'encounter.recommendations.placeholder', 3)}
    </Stack>
  );
}
