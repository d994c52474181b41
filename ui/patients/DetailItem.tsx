import { Stack, Text } from '@mantine/core';

export interface DetailItemProps {
  label: string;
  value: string | null | undefined;
  /** Spans both columns of the grid. */
  wide?: boolean;
  field?: string;
}

/** One cell of the read-only grid: a small upper-case label over the value; "—" for no value. */
export function DetailItem({ label, value, wide, field }: DetailItemProps) {
  return (
    <Stack gap={2} style={wide ? { gridColumn: '1 / -1' } : undefined} data-testid="detail-item" data-field={field}>
      <Text size="xs" fw={600} c="dimmed" tt="uppercase" style={{ letterSpacing: 0.4 }}>
        {label}
      </Text>
      <Text size="sm" style={{ whiteSpace: 'pre-wrap' }} data-testid="detail-value">
        {value ? value : '—'}
      </Text>
    </Stack>
  );
}
