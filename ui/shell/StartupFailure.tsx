import { Button, Center, Group, Text } from '@mantine/core';
import { i18n } from '../i18n';

// The stored language is one of the settings that could not be read, so the line is written in
// both languages.
function bothLanguages(key: string): string {
  return `${i18n.t(key, { lng: 'sq' })} / ${i18n.t(key, { lng: 'en' })}`;
}

/** Shown in place of the window's content when the start-up read failed. */
export function StartupFailure({ onRetry }: { onRetry: () => void }) {
  return (
    <Center h="100vh" p="xl">
      <Group gap="md" data-testid="startup-failure">
        <Text c="red.8">
          {bothLanguages('startup.loadFailed')}
        </Text>
        <Button onClick={onRetry} data-testid="startup-retry">
          {bothLanguages('startup.retry')}
        </Button>
      </Group>
    </Center>
  );
}
