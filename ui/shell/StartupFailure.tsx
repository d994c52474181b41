import { Button, Center, Group, Stack, Text } from '@mantine/core';
import { i18n } from '../i18n';
import { useStorageProblem } from '../widgets/useStorageProblem';

// The stored language is one of the settings that could not be read, so the lines are written in
// both languages; the cause, longer, a line per language.
const LANGUAGES = ['sq', 'en'] as const;

function bothLanguages(key: string): string {
  return `${i18n.t(key, { lng: 'sq' })} / ${i18n.t(key, { lng: 'en' })}`;
}

/** Shown in place of the window's content when the start-up read failed; when the data file could
 *  not be written, with the cause and what to do about it. */
export function StartupFailure({ onRetry }: { onRetry: () => void }) {
  const problem = useStorageProblem();
  return (
    <Center h="100vh" p="xl">
      <Group gap="md" data-testid="startup-failure">
        <Stack gap={4} maw={560}>
          <Text c="red.8">{bothLanguages('startup.loadFailed')}</Text>
          {problem !== null && (
            <Stack gap={4} data-testid="startup-failure-cause">
              {LANGUAGES.map((lng) => (
                <Text key={lng} c="red.8" fz={14} lang={lng}>
                  {i18n.t(`storage.${problem}`, { lng })}
                </Text>
              ))}
            </Stack>
          )}
        </Stack>
        <Button onClick={onRetry} data-testid="startup-retry">
          {bothLanguages('startup.retry')}
        </Button>
      </Group>
    </Center>
  );
}
