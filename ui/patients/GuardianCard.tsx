import { ActionIcon, Card, Checkbox, Group, Select } from '@mantine/core';
import { OneLineInput } from '../widgets/OneLineInput';
import { MultiLineInput } from '../widgets/MultiLineInput';
import { useTranslation } from '../i18n';
import { GUARDIAN_RELATIONSHIPS, type GuardianDraft, type GuardianTextField } from './guardianDrafts';
import { MailIcon, PersonIcon, PhoneIcon, TrashIcon } from '../widgets/icons';

export interface GuardianCardProps {
  guardian: GuardianDraft;
  index: number;
  onField: (field: GuardianTextField, text: string) => void;
  onPrimary: () => void;
  onRemove: () => void;
}

/** One entry of the guardians editor. */
export function GuardianCard({ guardian, index, onField, onPrimary, onRemove }: GuardianCardProps) {
  const { t } = useTranslation();
  const relationships = GUARDIAN_RELATIONSHIPS.map((value) => ({ value, label: t(`guardian.relationship.${value}`) }));
  const testId = (part: string) => `guardian-${index}-${part}`;

  return (
    <Card withBorder radius="md" p="sm" data-testid={`guardian-${index}`}>
      <Group gap={10} align="flex-end" wrap="wrap">
        <OneLineInput
          label={t('guardian.fields.name')}
          placeholder={t('guardian.namePlaceholder')}
          leftSection={<PersonIcon size={16} />}
          value={guardian.name}
          onChange={(event) => onField('name', event.currentTarget.value)}
          style={{ flex: '2 1 200px', minWidth: 0 }}
          data-testid={testId('name')}
        />
        <Select
          label={t('guardian.fields.relationship')}
          placeholder={t('guardian.fields.relationship')}
          data={relationships}
          value={guardian.relationship === '' ? null : guardian.relationship}
          onChange={(value) => onField('relationship', value ?? '')}
          allowDeselect={false}
          style={{ flex: '1 1 140px', minWidth: 0 }}
          data-testid={testId('relationship')}
        />
        <ActionIcon
          type="button"
          variant="subtle"
          color="red"
          size={36}
          aria-label={t('guardian.remove')}
          title={t('guardian.remove')}
          onClick={onRemove}
          data-testid={testId('remove')}
        >
          <TrashIcon size={18} />
        </ActionIcon>
      </Group>
      <Group gap={10} mt={8} wrap="wrap">
        <OneLineInput
          type="tel"
          label={t('guardian.fields.phone')}
          leftSection={<PhoneIcon size={16} />}
          value={guardian.phone}
          onChange={(event) => onField('phone', event.currentTarget.value)}
          style={{ flex: '1 1 160px', minWidth: 0 }}
          data-testid={testId('phone')}
        />
        <OneLineInput
          type="email"
          label={t('guardian.fields.email')}
          leftSection={<MailIcon size={16} />}
          value={guardian.email}
          onChange={(event) => onField('email', event.currentTarget.value)}
          style={{ flex: '1 1 160px', minWidth: 0 }}
          data-testid={testId('email')}
        />
      </Group>
      <OneLineInput
        mt={8}
        label={t('guardian.fields.address')}
        value={guardian.address}
        onChange={(event) => onField('address', event.currentTarget.value)}
        data-testid={testId('address')}
      />
      <MultiLineInput
        mt={8}
        label={t('guardian.fields.notes')}
        resize="vertical"
        value={guardian.notes}
        onChange={(event) => onField('notes', event.currentTarget.value)}
        data-testid={testId('notes')}
      />
      <Checkbox
        mt={10}
        label={t('guardian.primary')}
        checked={guardian.isPrimary}
        // Any click makes this entry the primary one; a checked box cannot be unchecked.
        onChange={onPrimary}
        data-testid={testId('primary')}
      />
    </Card>
  );
}
