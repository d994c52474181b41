// The editor's background choice: the three modes, and the edge tolerance unless the background
// is kept. Fixed English texts, as in the rest of the editor.
import { Button, Group, Slider, Stack, Text } from '@mantine/core';
import type { BackgroundMode } from './removeBackground';

const MODES: Array<[BackgroundMode, string]> = [
  ['transparent', 'Transparent'],
  ['white', 'White'],
  ['keep', 'Keep'],
];

export interface BackgroundControlsProps {
  mode: BackgroundMode;
  tolerance: number;
  onModeChange: (mode: BackgroundMode) => void;
  onToleranceChange: (tolerance: number) => void;
}

export function BackgroundControls({ mode, tolerance, onModeChange, onToleranceChange }: BackgroundControlsProps) {
  return (
    <Stack gap="xs" style={{ minWidth: 220, flex: 1 }}>
      <Text size="sm" fw={600}>
        Background
      </Text>
      <Group gap="xs">
        {MODES.map(([value, label]) => (
          <Button
            key={value}
            size="xs"
            variant={value === mode ? 'filled' : 'outline'}
            aria-pressed={value === mode}
            onClick={() => onModeChange(value)}
            data-testid={`image-editor-mode-${value}`}
          >
            {label}
          </Button>
        ))}
      </Group>
      {mode !== 'keep' && (
        <>
          <Text size="xs" data-testid="image-editor-tolerance-label">
            Edge tolerance: {tolerance}
          </Text>
          <Slider
            min={0}
            max={160}
            step={4}
            value={tolerance}
            onChange={onToleranceChange}
            label={null}
            thumbLabel="Edge tolerance"
            data-testid="image-editor-tolerance"
          />
          <Text size="xs" c="dimmed">
            Higher removes more of the background; lower keeps more detail.
          </Text>
        </>
      )}
    </Stack>
  );
}
