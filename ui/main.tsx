import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { MantineProvider, Title, Text, Stack } from '@mantine/core';
import '@mantine/core/styles.css';

function App() {
  return (
    <Stack p="lg" gap="xs">
      <Title order={2}>Sanvelora</Title>
      <Text c="dimmed" data-testid="app-version">{__APP_VERSION__}</Text>
    </Stack>
  );
}

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <MantineProvider>
      <App />
    </MantineProvider>
  </StrictMode>,
);
