import { Loader, TextInput } from '@mantine/core';
import { memo } from 'react';
import { useTranslation } from '../i18n';
import { SearchIcon } from '../shell/icons';

export interface PastVisitsSearchBoxProps {
  value: string;
  /** A search load runs: the magnifier turns into a tiny spinner. */
  searching: boolean;
  onChange: (text: string) => void;
}

/** The past-visits search box. Drawn on its own: an arrived page does not draw it again. */
export const PastVisitsSearchBox = memo(function PastVisitsSearchBox({ value, searching, onChange }: PastVisitsSearchBoxProps) {
  const { t } = useTranslation();
  return (
    <TextInput
      flex={1}
      maw={400}
      miw={0}
      placeholder={t('pastVisits.searchPlaceholder')}
      leftSection={searching ? <Loader size={12} data-testid="past-visits-search-spinner" /> : <SearchIcon size={16} />}
      value={value}
      onChange={(event) => onChange(event.currentTarget.value)}
      data-testid="past-visits-search"
    />
  );
});
