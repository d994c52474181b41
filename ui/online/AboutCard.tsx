import { Card, Group, Stack, Text } from '@mantine/core';
import type { ReactNode } from 'react';

export interface AboutCardProps {
  icon: ReactNode;
  title: ReactNode;
  children: ReactNode;
  testId?: string;
}

/** A full-width card of the About screen: an icon and a semibold title, then its body column. */
export function AboutCard({ icon, title, children, testId }: AboutCardProps) {
  return (
    <Card withBorder radius="md" padding="lg" w="100%" data-testid={testId}>
      <Group gap="sm" wrap="nowrap">
        {icon}
        <Text fw={600} fz="lg">
          {title}
        </Text>
      </Group>
      <Stack gap="sm" mt="md">
        {children}
      </Stack>
    </Card>
  );
}
