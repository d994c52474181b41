// A labelled progress bar: the label, the counts with the percentage, and a thin bar under them.
import { Group, Progress, Stack, Text } from '@mantine/core';
import { progressPercent, progressText } from './progress';

export function ProgressRow({ label, done, total }: { label: string; done: number; total: number }) {
  return (
    <Stack gap={4} data-testid="progress-row">
      <Group justify="space-between" wrap="nowrap">
        <Text size="sm">{label}</Text>
        <Text size="sm" c="dimmed" data-testid="progress-row-counts">
          {progressText(done, total)}
        </Text>
      </Group>
      <Progress value={progressPercent(done, total)} size={4} radius={2} transitionDuration={200} />
    </Stack>
  );
}
