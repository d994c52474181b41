// The pages of the main window and the navigation item each one highlights.

export type PageId =
  | 'home'
  | 'patients'
  | 'register'
  | 'patient-detail'
  | 'schedule'
  | 'past-visits'
  | 'reports'
  | 'about'
  | 'session-detail'
  | 'session-service-form';

/** The side navigation's items: every page section, plus "settings", which opens its own window. */
export type NavItemId = 'home' | 'patients' | 'schedule' | 'past-visits' | 'reports' | 'settings' | 'about';

/** Where a navigation click leads: a page, or "settings". */
export type NavTarget = PageId | 'settings';

/** Which navigation item is highlighted on each page. The two visit pages follow the section the
 *  visit belongs to, so the shell replaces their entries with its current visit section. */
export const PAGE_SECTIONS: Readonly<Record<PageId, NavItemId>> = {
  home: 'home',
  patients: 'patients',
  register: 'patients',
  'patient-detail': 'patients',
  schedule: 'schedule',
  'past-visits': 'past-visits',
  reports: 'reports',
  about: 'about',
  'session-detail': 'home',
  'session-service-form': 'home',
};

export function sectionsWithVisitSection(visitSection: NavItemId): Record<PageId, NavItemId> {
  return { ...PAGE_SECTIONS, 'session-detail': visitSection, 'session-service-form': visitSection };
}
