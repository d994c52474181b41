// The dialog a chosen backup file is read and checked under: how much of it has been read, in
// megabytes, and Cancel, which stops the reading at once. It cannot be closed otherwise; nothing is
// written while it shows.
import { Button, Group, Loader, Modal, Stack, Text, Tooltip } from '@mantine/core';
import { useTranslation } from '../../i18n';
import { ProgressRow } from './ProgressRow';

export interface FileCheckDialogProps {
  /** Bytes read of how many, or null when no file is being checked. */
  reading: { read: number; total: number } | null;
  onCancel: () => void;
}

const keepOpen = () => undefined;

/** Megabytes to one decimal. */
const megabytes = (bytes: number) => Math.round(bytes / 100_000) / 10;

export function FileCheckDialog({ reading, onCancel }: FileCheckDialogProps) {
  const { t } = useTranslation();
  return (
    <Modal
      opened={reading !== null}
      onClose={keepOpen}
      closeOnEscape={false}
      closeOnClickOutside={false}
      withCloseButton={false}
      size={400}
      title={t('settings.data.checkProgressTitle')}
      centered
    >
      <Stack align="center" gap="md" data-testid="data-check-progress">
        <Loader size="lg" />
        <Text ta="center" size="sm">
          {t('settings.data.checkProgressBody')}
        </Text>
        {reading && <ProgressRow label={t('settings.data.checkProgressRead')} done={megabytes(reading.read)} total={megabytes(reading.total)} />}
        <Group justify="flex-end" w="100%">
          <Tooltip label={t('settings.data.dataTooltips.checkProgressCancel')}>
            <Button variant="default" data-testid="data-check-cancel" onClick={onCancel}>
              {t('settings.data.checkProgressCancel')}
            </Button>
          </Tooltip>
        </Group>
      </Stack>
    </Modal>
  );
}
