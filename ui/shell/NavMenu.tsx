// The main window's side navigation: the seven items with their icons and translated labels.
import { APP_NAME, useTranslation } from '../i18n';
import { BarChartIcon, CalendarIcon, GearIcon, HistoryIcon, HouseIcon, InfoIcon, PeopleIcon, PulseIcon } from '../widgets/icons';
import { NavSidebar, type NavItem } from './NavSidebar';
import { sectionsWithVisitSection, type NavItemId, type NavTarget, type PageId } from './api/pages';

const NAV_ITEMS: ReadonlyArray<{ id: NavItemId; labelKey: string; Icon: typeof HouseIcon }> = [
  { id: 'home', labelKey: 'nav.home', Icon: HouseIcon },
  { id: 'patients', labelKey: 'nav.patients', Icon: PeopleIcon },
  { id: 'schedule', labelKey: 'nav.schedule', Icon: CalendarIcon },
  { id: 'past-visits', labelKey: 'nav.visits', Icon: HistoryIcon },
  { id: 'reports', labelKey: 'nav.reports', Icon: BarChartIcon },
  { id: 'settings', labelKey: 'nav.settings', Icon: GearIcon },
  { id: 'about', labelKey: 'nav.about', Icon: InfoIcon },
];

interface NavMenuProps {
  page: PageId;
  visitSection: NavItemId;
  onNavigate: (target: NavTarget) => void;
}

export function NavMenu({ page, visitSection, onNavigate }: NavMenuProps) {
  const { t } = useTranslation();
  const items: NavItem<NavItemId>[] = NAV_ITEMS.map(({ id, labelKey, Icon }) => ({
    id,
    icon: <Icon size={20} />,
    label: t(labelKey),
  }));
  return (
    <NavSidebar
      items={items}
      activePage={page}
      onNavigate={onNavigate}
      sectionForPage={sectionsWithVisitSection(visitSection)}
      brandIcon={<PulseIcon size={22} />}
      brandName={APP_NAME}
    />
  );
}
