import { Box, Flex } from '@mantine/core';
import { useLayoutEffect, useRef, type ReactNode } from 'react';
import { useFocusOnPageChange } from '../widgets/pageFocus';
import { StorageNotice } from '../widgets/StorageNotice';
import { NavMenu } from './NavMenu';
import type { NavTarget, PageId, NavItemId } from './api/pages';

interface MainLayoutProps {
  page: PageId;
  visitSection: NavItemId;
  onNavigate: (target: NavTarget) => void;
  children: ReactNode;
}

/** One row of the window's height: the side navigation, and beside it the page area, which takes
 *  the remaining width, may become narrower than its content and scrolls on its own, below the
 *  line that tells while the data file cannot be written. A new page takes focus at its start. */
export function MainLayout({ page, visitSection, onNavigate, children }: MainLayoutProps) {
  const area = useRef<HTMLElement>(null);
  // The page area outlives its screens: a new page starts at its top, not where the last one
  // was scrolled to. Set before the new page is painted, so it never shows scrolled.
  useLayoutEffect(() => {
    if (area.current) area.current.scrollTop = 0;
  }, [page]);
  useFocusOnPageChange(area, page);

  return (
    <Flex h="100vh" wrap="nowrap">
      <NavMenu page={page} visitSection={visitSection} onNavigate={onNavigate} />
      <Flex direction="column" flex={1} miw={0} h="100vh">
        <StorageNotice />
        <Box ref={area} component="main" flex={1} miw={0} mih={0} style={{ overflowY: 'auto' }}>
          {children}
        </Box>
      </Flex>
    </Flex>
  );
}
