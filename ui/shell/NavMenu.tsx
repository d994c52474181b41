// Stand-in until the side navigation is built: one plain button per item.
import { Button, Stack } from '@mantine/core';
import { useTranslation } from '../i18n';
import { sectionsWithVisitSection, type NavItemId, type NavTarget, type PageId } from './pages';

const ITEMS: Array<[NavItemId, string]> = [
  ['home', 'nav.home'], ['patients', 'nav.patients'], ['schedule', 'nav.schedule'], ['past-visits', 'nav.visits'],
  ['reports', 'nav.reports'], ['settings', 'nav.settings'], ['about', 'nav.about'],
];

export function NavMenu({ page, visitSection, onNavigate }: { page: PageId; visitSection: NavItemId; onNavigate: (target: NavTarget) => void }) {
  const { t } = useTranslation();
  const active = sectionsWithVisitSection(visitSection)[page];
  return (
    <Stack w={240} p="md" gap={4}>
      {ITEMS.map(([id, key]) => (
        <Button key={id} variant={id === active ? 'filled' : 'subtle'} aria-current={id === active ? 'page' : undefined} data-testid={`nav-sidebar-${id}`} onClick={() => onNavigate(id)}>{t(key)}</Button>
      ))}
    </Stack>
  );
}
