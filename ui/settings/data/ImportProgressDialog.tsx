// The dialog an import runs under: it cannot be closed, only asked to cancel, and it shows the
// rows written so far. The labels are fixed English words in either language. Focus starts on the
// dialog, not on Stop: the key that confirmed the import, pressed twice or held, must not stop it.
import { Button, FocusTrap, Group, Loader, Modal, Stack, Text, Tooltip } from '@mantine/core';
import type { ImportProgress } from '../../data';
import { useTranslation } from '../../i18n';
import { ProgressRow } from './ProgressRow';

export interface ImportProgressDialogProps {
  opened: boolean;
  progress: ImportProgress | null;
  onCancel: () => void;
}

const keepOpen = () => undefined;

export function ImportProgressDialog({ opened, progress, onCancel }: ImportProgressDialogProps) {
  const { t } = useTranslation();
  return (
    <Modal
      opened={opened}
      onClose={keepOpen}
      closeOnEscape={false}
      closeOnClickOutside={false}
      withCloseButton={false}
      size={400}
      title={t('settings.data.importProgressTitle')}
      centered
    >
      <FocusTrap.InitialFocus />
      <Stack align="center" gap="md" data-testid="data-import-progress">
        <Loader size="lg" />
        <Text ta="center" size="sm">
          {t('settings.data.importProgressBody')}
        </Text>
        {progress && (
          <Stack gap="sm" w="100%">
            <ProgressRow label="Patients" done={progress.patients} total={progress.totalPatients} />
            {progress.totalSessions > 0 && <ProgressRow label="Sessions" done={progress.sessions} total={progress.totalSessions} />}
          </Stack>
        )}
        <Group justify="flex-end" w="100%">
          <Tooltip label={t('settings.data.dataTooltips.importProgressCancel')}>
            <Button variant="default" data-testid="data-import-stop" onClick={onCancel}>
              {t('settings.data.importProgressCancel')}
            </Button>
          </Tooltip>
        </Group>
      </Stack>
    </Modal>
  );
}
