import { Box, Group, Text } from '@mantine/core';
import type { CSSProperties, ReactNode } from 'react';

export interface PageHeaderProps {
  title: ReactNode;
  subtitle?: ReactNode;
  actions?: ReactNode;
  /** Added to the header's outer row (screens use it for the space below). */
  style?: CSSProperties;
}

/** The title row of a screen: the title, an optional subtitle after a thin divider, and optional
 *  actions at the right end. */
export function PageHeader({ title, subtitle, actions, style }: PageHeaderProps) {
  const hasSubtitle = subtitle !== undefined && subtitle !== null && subtitle !== '';
  return (
    <Group justify="space-between" align="center" wrap="nowrap" style={{ flexShrink: 0, ...style }} data-testid="page-header">
      <Group align="baseline" gap={12} wrap="nowrap" miw={0}>
        {/* The title keeps its one line; a subtitle that does not fit beside it wraps. */}
        <Text component="h1" fz={32} fw={700} lh="40px" m={0} style={{ whiteSpace: 'nowrap', flexShrink: 0 }} tabIndex={-1} data-testid="page-header-title">
          {title}
        </Text>
        {hasSubtitle && (
          <>
            <Box
              data-testid="page-header-divider"
              w={1}
              h={22}
              bg="gray.3"
              style={{ alignSelf: 'center', flexShrink: 0 }}
            />
            <Text fz={14} lh="20px" c="dimmed" miw={0} data-testid="page-header-subtitle">
              {subtitle}
            </Text>
          </>
        )}
      </Group>
      {actions !== undefined && actions !== null && (
        <Group gap={8} wrap="nowrap" data-testid="page-header-actions">
          {actions}
        </Group>
      )}
    </Group>
  );
}
