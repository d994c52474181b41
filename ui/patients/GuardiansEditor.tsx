import { Button, Stack, Text } from '@mantine/core';
import { useTranslation } from '../i18n';
import { GuardianCard } from './GuardianCard';
import {
  withGuardianField,
  withNewGuardian,
  withoutGuardian,
  withPrimaryGuardian,
  type GuardianDraft,
} from './guardianDrafts';
import { PersonAddIcon } from '../widgets/icons';

export interface GuardiansEditorProps<T extends GuardianDraft> {
  value: readonly T[];
  onChange: (list: T[]) => void;
}

/** Edits the owner's list of guardians in memory; every action hands the owner a new list. */
export function GuardiansEditor<T extends GuardianDraft>({ value, onChange }: GuardiansEditorProps<T>) {
  const { t } = useTranslation();
  return (
    <Stack gap={10} data-testid="guardians-editor">
      {value.length === 0 && (
        <Text fz="sm" c="dimmed">
          {t('guardian.empty')}
        </Text>
      )}
      {value.map((guardian, index) => (
        <GuardianCard
          // Entries have no identity of their own; the position is what the editor acts on.
          key={index}
          guardian={guardian}
          index={index}
          onField={(field, text) => onChange(withGuardianField(value, index, field, text))}
          onPrimary={() => onChange(withPrimaryGuardian(value, index))}
          onRemove={() => onChange(withoutGuardian(value, index))}
        />
      ))}
      <div>
        <Button
          type="button"
          variant="light"
          leftSection={<PersonAddIcon size={18} />}
          onClick={() => onChange(withNewGuardian(value))}
          data-testid="guardian-add"
        >
          {t('guardian.add')}
        </Button>
      </div>
    </Stack>
  );
}
