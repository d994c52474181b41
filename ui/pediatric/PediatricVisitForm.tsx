// The pediatric visit form: four measurements, three free texts with word suggestions and the
// checklist of the doses given. It holds no value of its own: it shows the owner's value and
// reports each edit as the whole new value. It reads the patient's doses and the schedule but
// never writes; the capture form records the ticked doses when it finalises the item.
import { Input, Stack, Text } from '@mantine/core';
import { OneLineInput } from '../widgets/OneLineInput';
import { useId } from 'react';
import { useTranslation } from '../i18n';
import finalValues from '../widgets/FinalValues.module.css';
import { SuggestTextarea } from '../wordSuggestions/SuggestTextarea';
import { measurementText } from './measurementText';
import type { PediatricValue } from '../formValues/pediatricValue';
import { usePediatricChecklist } from './usePediatricChecklist';
import { VaccineChecklist } from './VaccineChecklist';

export interface PediatricVisitFormProps {
  value: PediatricValue;
  onChange: (value: PediatricValue) => void;
  disabled: boolean;
  patientId?: number;
}

type Measurement = 'weightKg' | 'lengthCm' | 'headCircumferenceCm' | 'temperature';
type FreeText = 'feeding' | 'milestones' | 'notes';

const MEASUREMENTS: ReadonlyArray<{ field: Measurement; key: string; unit: string }> = [
  { field: 'weightKg', key: 'pediatric.measurements.weight', unit: 'kg' },
  { field: 'lengthCm', key: 'pediatric.measurements.length', unit: 'cm' },
  { field: 'headCircumferenceCm', key: 'pediatric.measurements.headCircumference', unit: 'cm' },
  { field: 'temperature', key: 'pediatric.measurements.temperature', unit: '°C' },
];

const FREE_TEXTS: ReadonlyArray<{ field: FreeText; rows: number }> = [
  { field: 'feeding', rows: 3 },
  { field: 'milestones', rows: 3 },
  { field: 'notes', rows: 4 },
];

export function PediatricVisitForm({ value, onChange, disabled, patientId }: PediatricVisitFormProps) {
  const { t } = useTranslation();
  const id = useId();
  const checklist = usePediatricChecklist(patientId);
  const set = <K extends keyof PediatricValue>(field: K, next: PediatricValue[K]) => onChange({ ...value, [field]: next });

  return (
    <Stack gap={12} className={disabled ? finalValues.final : undefined} data-testid="pediatric-visit-form">
      <Text fz={14} fw={600}>
        {t('pediatric.measurements.title')}
      </Text>
      <div style={{ overflowX: 'auto', paddingBottom: 4 }}>
        <div style={{ display: 'flex', gap: 16, width: 'max-content' }}>
          {MEASUREMENTS.map(({ field, key, unit }) => (
            <OneLineInput
              key={field}
              w={170}
              style={{ flexShrink: 0 }}
              label={t(key)}
              placeholder={t(`${key}Placeholder`)}
              rightSection={<Text fz={14} c="dimmed">{unit}</Text>}
              rightSectionWidth={40}
              value={value[field]}
              onChange={(event) => set(field, measurementText(event.currentTarget.value))}
              disabled={disabled}
              data-testid={`pediatric-${field}`}
            />
          ))}
        </div>
      </div>
      {FREE_TEXTS.map(({ field, rows }) => (
        <Input.Wrapper key={field} label={t(`pediatric.${field}.title`)} id={`${id}-${field}`}>
          <SuggestTextarea
            id={`${id}-${field}`}
            fieldKey={`pediatric.${field}`}
            value={value[field]}
            onChange={(text) => set(field, text)}
            placeholder={t(`pediatric.${field}.placeholder`)}
            disabled={disabled}
            rows={rows}
          />
        </Input.Wrapper>
      ))}
      {checklist !== null && (
        <VaccineChecklist
          checklist={checklist}
          vaccinesGiven={value.vaccinesGiven}
          onChange={(vaccinesGiven) => set('vaccinesGiven', vaccinesGiven)}
          disabled={disabled}
        />
      )}
    </Stack>
  );
}
