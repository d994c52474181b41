// The frame of every card of the patient record: a header row (title, an optional badge beside
// it, actions at the right) over the body.
import { Badge, Card, Group, Text, type MantineColor } from '@mantine/core';
import type { ReactNode } from 'react';

export interface DetailCardProps {
  title: string;
  /** A count or a state shown in a badge beside the title; no badge when undefined. */
  badge?: number | string;
  badgeVariant?: 'filled' | 'light';
  badgeColor?: MantineColor;
  actions?: ReactNode;
  children?: ReactNode;
  testId: string;
}

export function DetailCard({ title, badge, badgeVariant = 'light', badgeColor, actions, children, testId }: DetailCardProps) {
  return (
    <Card withBorder radius="md" padding="md" data-testid={testId}>
      <Group justify="space-between" mb={children === undefined ? 0 : 'sm'} wrap="nowrap">
        <Group gap={8}>
          <Text component="h2" fw={600} m={0}>
            {title}
          </Text>
          {badge !== undefined && (
            <Badge tt="none" variant={badgeVariant} color={badgeColor} radius="sm" data-testid={`${testId}-badge`}>
              {badge}
            </Badge>
          )}
        </Group>
        {actions}
      </Group>
      {children}
    </Card>
  );
}

/** The centred muted line of an empty list. */
export function EmptyLine({ children, testId }: { children: ReactNode; testId: string }) {
  return (
    <Text c="dimmed" size="sm" ta="center" py="sm" data-testid={testId}>
      {children}
    </Text>
  );
}
