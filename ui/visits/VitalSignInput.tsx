// One vital-sign entry of the consultation form: its label, its unit after the text, and only the
// characters of its set kept from each input. It is drawn again only when its own text changes.
import { OneLineInput } from '../widgets/OneLineInput';
import { memo } from 'react';
import { useTranslation } from '../i18n';
import classes from './ConsultationForm.module.css';
import { filterVitalSign, type VitalSign } from './vitalSigns';

export interface VitalSignInputProps {
  sign: VitalSign;
  value: string;
  onChange: (text: string) => void;
  disabled: boolean;
}

export const VitalSignInput = memo(function VitalSignInput({ sign, value, onChange, disabled }: VitalSignInputProps) {
  const { t } = useTranslation();
  return (
    <OneLineInput
      className={classes.vital}
      label={t(sign.labelKey)}
      placeholder={t(sign.placeholderKey)}
      rightSection={<span className={classes.unit}>{sign.unit}</span>}
      rightSectionWidth={56}
      value={value}
      onChange={(event) => onChange(filterVitalSign(sign, event.currentTarget.value))}
      disabled={disabled}
      data-testid={`consultation-${sign.field}`}
    />
  );
});
