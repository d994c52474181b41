import { Button, Tooltip } from '@mantine/core';
import { memo } from 'react';
import { PlusIcon } from '../widgets/icons';

export interface AddPatientButtonProps {
  text: string;
  tooltip: string;
  testId: string;
  onClick: () => void;
}

/** The patient list's "add" button with its tooltip; kept out of the list's redraws. */
export const AddPatientButton = memo(function AddPatientButton({ text, tooltip, testId, onClick }: AddPatientButtonProps) {
  return (
    <Tooltip label={tooltip}>
      <Button leftSection={<PlusIcon size={18} />} onClick={onClick} data-testid={testId}>
        {text}
      </Button>
    </Tooltip>
  );
});
