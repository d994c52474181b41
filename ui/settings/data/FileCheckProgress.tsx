// The reading and check of a chosen backup file, shown in the import's block while they run: how
// much of the file has been read, in megabytes, and Cancel, which stops the reading at once. The
// rest of the window stays as it is: nothing is written while the file is checked. The block is
// brought into view as it appears, since with larger text it can stand below the section's fold,
// its Cancel out of sight.
import { Button, Group, Stack, Text, Tooltip } from '@mantine/core';
import { useEffect, useRef } from 'react';
import { useTranslation } from '../../i18n';
import { ProgressRow } from './ProgressRow';

export interface FileCheckProgressProps {
  /** Bytes read of how many. */
  reading: { read: number; total: number };
  onCancel: () => void;
}

/** Megabytes to one decimal. */
const megabytes = (bytes: number) => Math.round(bytes / 100_000) / 10;

export function FileCheckProgress({ reading, onCancel }: FileCheckProgressProps) {
  const { t } = useTranslation();
  const block = useRef<HTMLDivElement>(null);
  useEffect(() => block.current?.scrollIntoView({ block: 'nearest' }), []);
  return (
    <Stack ref={block} gap="xs" w="100%" maw={420} data-testid="data-check-progress" role="status" aria-label={t('settings.data.checkProgressTitle')}>
      <Text size="sm" fw={500}>
        {t('settings.data.checkProgressTitle')}
      </Text>
      <Text size="sm" c="dimmed">
        {t('settings.data.checkProgressBody')}
      </Text>
      <ProgressRow label={t('settings.data.checkProgressRead')} done={megabytes(reading.read)} total={megabytes(reading.total)} />
      <Group justify="flex-end">
        <Tooltip label={t('settings.data.dataTooltips.checkProgressCancel')}>
          <Button variant="default" size="xs" data-testid="data-check-cancel" onClick={onCancel}>
            {t('settings.data.checkProgressCancel')}
          </Button>
        </Tooltip>
      </Group>
    </Stack>
  );
}
