import { Group } from '@mantine/core';
import { useMemo, useState } from 'react';
import { useTranslation } from '../i18n';
import { birthYearOptions, isFutureDate, joinIsoDate, splitIsoDate, type DateParts } from './birthDate';
import { DigitsCombobox } from './DigitsCombobox';

export interface DateOfBirthInputProps {
  /** YYYY-MM-DD or the empty text. */
  value: string;
  /** Called after each edit of a box: the date when the three boxes make a valid one, else "";
   *  and whether they hold a real date that is refused for being in the future. */
  onChange: (value: string, inFuture: boolean) => void;
  /** The id of the field's label, which names the three boxes as a group. */
  labelId?: string;
  /** The id of the field's error text while there is one: it describes the group and each box,
   *  and the boxes are marked invalid. */
  errorId?: string;
  /** The date must be given: each box is announced required. */
  required?: boolean;
}

const DAYS = Array.from({ length: 31 }, (_, i) => String(i + 1));
const MONTHS = Array.from({ length: 12 }, (_, i) => String(i + 1));

/** Day, month and year boxes for a past date at most 120 years back. The boxes show the owner's
 *  value whenever it changes; while an edit of the user's leaves it empty (a date not complete
 *  yet, or one the edit broke), they keep what the user typed. */
export function DateOfBirthInput({ value, onChange, labelId, errorId, required = false }: DateOfBirthInputProps) {
  const { t } = useTranslation();
  const years = useMemo(() => birthYearOptions(), []);
  // The texts shown, with the value they stand for: the owner's value as last seen, or the
  // result of the user's last edit, which the owner is expected to echo.
  const [shown, setShown] = useState(() => ({ value, parts: splitIsoDate(value) }));
  if (value !== shown.value) setShown({ value, parts: splitIsoDate(value) });

  const edit = (field: keyof DateParts, text: string) => {
    const parts = { ...shown.parts, [field]: text };
    const result = joinIsoDate(parts.day, parts.month, parts.year);
    // A completed date shows in its normal form (a day typed as 05 shows 5).
    setShown({ value: result, parts: result === '' ? parts : splitIsoDate(result) });
    onChange(result, isFutureDate(parts.day, parts.month, parts.year));
  };

  const boxes: { field: keyof DateParts; placeholder: string; maxDigits: number; options: string[]; flex: number }[] = [
    { field: 'day', placeholder: 'DD', maxDigits: 2, options: DAYS, flex: 1 },
    { field: 'month', placeholder: 'MM', maxDigits: 2, options: MONTHS, flex: 1 },
    { field: 'year', placeholder: 'YYYY', maxDigits: 4, options: years, flex: 1.3 },
  ];
  const labels: Record<keyof DateParts, string> = {
    day: t('patientRegistration.fields.dateOfBirthDay'),
    month: t('patientRegistration.fields.dateOfBirthMonth'),
    year: t('patientRegistration.fields.dateOfBirthYear'),
  };

  return (
    <Group gap={8} wrap="nowrap" align="flex-start" w="100%" role="group" aria-labelledby={labelId} aria-describedby={errorId}>
      {boxes.map((box) => (
        <div key={box.field} style={{ flex: box.flex, minWidth: 0 }}>
          <DigitsCombobox
            label={labels[box.field]}
            placeholder={box.placeholder}
            maxDigits={box.maxDigits}
            options={box.options}
            value={shown.parts[box.field]}
            onChange={(text) => edit(box.field, text)}
            errorId={errorId}
            required={required}
            data-testid={`dob-${box.field}`}
          />
        </div>
      ))}
    </Group>
  );
}
