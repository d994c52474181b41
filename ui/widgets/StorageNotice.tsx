import { Box, Button, Group, Text } from '@mantine/core';
import { useRef, useState } from 'react';
import { tryWritingAgain } from '../data';
import { useTranslation } from '../i18n';
import { useStorageProblem } from './useStorageProblem';

/** One line above a window's content while its data file cannot be written, naming the cause and
 *  what to do, with a Retry; it goes as soon as a write is stored again. Each failed write still
 *  tells its own message: this line says why they fail. */
export function StorageNotice() {
  const { t } = useTranslation();
  const problem = useStorageProblem();
  const [busy, setBusy] = useState(false);
  // A second click that comes before the button is drawn busy finds the first one still running.
  const running = useRef(false);
  if (problem === null) return null;

  const retry = () => {
    if (running.current) return;
    running.current = true;
    setBusy(true);
    tryWritingAgain()
      .catch((error: unknown) => console.warn('[data] the data file still cannot be written:', error))
      .finally(() => {
        running.current = false;
        setBusy(false);
      });
  };

  return (
    <Box bg="red.0" px="md" py={6} style={{ flexShrink: 0, borderBottom: '1px solid var(--mantine-color-red-2)' }}>
      <Group justify="space-between" wrap="nowrap" gap="sm">
        <Text fz={14} lh="20px" c="red.9" miw={0} role="status" data-testid="storage-notice">
          {t(`storage.${problem}`)}
        </Text>
        <Button size="compact-sm" variant="default" loading={busy} onClick={retry} style={{ flexShrink: 0 }} data-testid="storage-retry">
          {t('startup.retry')}
        </Button>
      </Group>
    </Box>
  );
}
