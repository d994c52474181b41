import { Box, Flex } from '@mantine/core';
import type { ReactNode } from 'react';
import { NavMenu } from './NavMenu';
import type { NavTarget, PageId, NavItemId } from './pages';

interface MainLayoutProps {
  page: PageId;
  visitSection: NavItemId;
  onNavigate: (target: NavTarget) => void;
  children: ReactNode;
}

/** One row of the window's height: the side navigation, and beside it the page area, which takes
 *  the remaining width, may become narrower than its content and scrolls on its own. */
export function MainLayout({ page, visitSection, onNavigate, children }: MainLayoutProps) {
  return (
    <Flex h="100vh" wrap="nowrap">
      <NavMenu page={page} visitSection={visitSection} onNavigate={onNavigate} />
      <Box component="main" flex={1} miw={0} h="100vh" style={{ overflowY: 'auto' }}>
        {children}
      </Box>
    </Flex>
  );
}
