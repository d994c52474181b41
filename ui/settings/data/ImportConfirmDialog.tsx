// The confirmation of an import: the backup's date, its counts after the upgrade and the format
// version it had. Every way of closing it but Import drops the file. Import is held from its first
// click until the dialog opens again, so that a second click starts no second import.
import { Button, Group, Modal, Stack, Text, Tooltip } from '@mantine/core';
import type { BackupSummary } from '../../data';
import { useTranslation } from '../../i18n';
import { WarningIcon } from '../../widgets/icons';
import { useOneClickAction } from '../../widgets/useOneClickAction';

export interface ImportConfirmDialogProps {
  opened: boolean;
  /** What the check found in the file. */
  summary: BackupSummary | null;
  version: string;
  onDismiss: () => void;
  /** Closes the dialog and runs the import. */
  onConfirm: () => Promise<void>;
}

function exportDate(summary: BackupSummary | null): string {
  const at = summary?.exportedAt;
  return at ? new Date(at as string).toLocaleString() : '—';
}

export function ImportConfirmDialog({ opened, summary, version, onDismiss, onConfirm }: ImportConfirmDialogProps) {
  const { t } = useTranslation();
  const importing = useOneClickAction({ opened });
  return (
    <Modal opened={opened} onClose={onDismiss} size={400} title={t('settings.data.importDialogTitle')} centered>
      <Stack gap="sm" data-testid="data-import-dialog">
        <Group gap="sm" wrap="nowrap" align="flex-start">
          <Text c="yellow.7" component="span">
            <WarningIcon size={20} />
          </Text>
          <Text size="sm" data-testid="data-import-body">
            {t('settings.data.importDialogBody', { date: exportDate(summary) })}
          </Text>
        </Group>
        <Text size="sm" c="dimmed" data-testid="data-import-count">
          {t('settings.data.importDialogCount', {
            patients: summary?.patients ?? 0,
            sessions: summary?.sessions ?? 0,
          })}
        </Text>
        {version !== '' && (
          <Text size="sm" c="dimmed" data-testid="data-import-version">
            {t('settings.data.importDialogVersion', { version })}
          </Text>
        )}
        <Group justify="flex-end" gap="sm" mt="sm">
          <Button variant="default" disabled={importing.busy} data-testid="data-import-cancel" onClick={onDismiss}>
            {t('settings.data.cancel')}
          </Button>
          <Tooltip label={t('settings.data.dataTooltips.importDialogConfirm')}>
            <Button loading={importing.busy} data-testid="data-import-confirm" onClick={() => void importing.run(onConfirm)}>
              {t('settings.data.importDialogConfirm')}
            </Button>
          </Tooltip>
        </Group>
      </Stack>
    </Modal>
  );
}
