// The settings sections' grid: two equal columns, one when the window is 768 px wide or narrower.
import { Box, type MantineSpacing } from '@mantine/core';
import type { ReactNode } from 'react';
import classes from './TwoColumnGrid.module.css';

export function TwoColumnGrid({ gap = 'md', children }: { gap?: MantineSpacing; children: ReactNode }) {
  return (
    <Box className={classes.grid} mt="md" style={{ gap: `var(--mantine-spacing-${gap})` }}>
      {children}
    </Box>
  );
}

/** A cell spanning both columns. */
export function WideCell({ children }: { children: ReactNode }) {
  return <div className={classes.wide}>{children}</div>;
}
