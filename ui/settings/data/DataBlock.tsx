// One block of the data section: a label, a hint, and its one outline button with a tooltip,
// disabled with a busy label while its operation runs: from the first click (a second one that
// comes before the button is drawn busy does nothing) until the operation has ended, its message
// included, or for as long as the screen's record says it runs (an operation started before the
// section was last shown).
import { Box, Button, Stack, Text, Tooltip } from '@mantine/core';
import type { ReactNode } from 'react';
import { useOneClickAction } from '../../widgets/useOneClickAction';

export interface DataBlockProps {
  id: string;
  label: string;
  hint: string;
  button: string;
  busyLabel: string;
  busy: boolean;
  tooltip: string;
  icon: ReactNode;
  danger?: boolean;
  first?: boolean;
  onClick: () => Promise<void> | void;
  /** Shown under the button (what the operation is doing). */
  children?: ReactNode;
}

export function DataBlock({ id, label, hint, button, busyLabel, busy, tooltip, icon, danger, first, onClick, children }: DataBlockProps) {
  const action = useOneClickAction({ reusable: true });
  const shownBusy = busy || action.busy;
  return (
    <Box pt={first ? 0 : 'md'} pb="md" style={first ? undefined : { borderTop: '1px solid var(--mantine-color-default-border)' }}>
      <Stack gap={6} align="flex-start">
        <Text fw={600}>{label}</Text>
        <Text size="sm" c="dimmed">
          {hint}
        </Text>
        <Tooltip label={tooltip}>
          <Button
            data-testid={`data-${id}`}
            variant="outline"
            color={danger ? 'red' : undefined}
            leftSection={icon}
            disabled={shownBusy}
            onClick={() => {
              if (!busy) void action.run(async () => onClick());
            }}
          >
            {shownBusy ? busyLabel : button}
          </Button>
        </Tooltip>
        {children}
      </Stack>
    </Box>
  );
}
