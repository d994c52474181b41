import { Loader, TextInput } from '@mantine/core';
import { memo } from 'react';
import { useTranslation } from '../i18n';
import { SearchIcon } from '../shell/icons';

export interface PatientSearchBoxProps {
  value: string;
  /** A search load runs: the icon turns into a small spinner. */
  searching: boolean;
  onChange: (text: string) => void;
}

/** The patient list's search box. Drawn on its own: typing and the turning icon redraw only it. */
export const PatientSearchBox = memo(function PatientSearchBox({ value, searching, onChange }: PatientSearchBoxProps) {
  const { t } = useTranslation();
  return (
    <TextInput
      flex={1}
      maw={400}
      miw={0}
      placeholder={t('patientList.searchPlaceholder')}
      leftSection={searching ? <Loader size={14} data-testid="patient-search-spinner" /> : <SearchIcon size={16} />}
      value={value}
      onChange={(event) => onChange(event.currentTarget.value)}
      data-testid="patient-search"
    />
  );
});
