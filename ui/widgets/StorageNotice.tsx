import { Box, Button, Group, Text } from '@mantine/core';
import { tryWritingAgain } from '../data';
import { useTranslation } from '../i18n';
import { useOneClickAction } from './useOneClickAction';
import { useStorageProblem } from './useStorageProblem';

/** One line above a window's content while its data file cannot be written, naming the cause and
 *  what to do, with a Retry; it goes as soon as a write is stored again. Each failed write still
 *  tells its own message: this line says why they fail. */
export function StorageNotice() {
  const { t } = useTranslation();
  const problem = useStorageProblem();
  // One try at a time; the button serves again once it has ended.
  const retrying = useOneClickAction({ reusable: true });
  if (problem === null) return null;

  const retry = () =>
    void retrying.run(tryWritingAgain, (error) => console.warn('[data] the data file still cannot be written:', error));

  return (
    <Box bg="red.0" px="md" py={6} style={{ flexShrink: 0, borderBottom: '1px solid var(--mantine-color-red-2)' }}>
      <Group justify="space-between" wrap="nowrap" gap="sm">
        <Text fz={14} lh="20px" c="red.9" miw={0} role="status" data-testid="storage-notice">
          {t(`storage.${problem}`)}
        </Text>
        <Button size="compact-sm" variant="default" loading={retrying.busy} onClick={retry} style={{ flexShrink: 0 }} data-testid="storage-retry">
          {t('startup.retry')}
        </Button>
      </Group>
    </Box>
  );
}
