// The timeline's own outline icons: a checkup, a dose and the present day.
import { Icon, type IconProps } from '../widgets/icons';

export const CalendarCheckIcon = (p: IconProps) => (
  <Icon {...p}>
    <rect x="4" y="5" width="16" height="16" rx="2" />
    <path d="M16 3v4M8 3v4M4 11h16" />
    <path d="M9 16l2 2 4-4" />
  </Icon>
);

export const SyringeIcon = (p: IconProps) => (
  <Icon {...p}>
    <path d="M18 2l4 4M20 4l-3 3" />
    <path d="M17 7l-9.5 9.5-3-3L14 4z" />
    <path d="M7.5 16.5L3 21M10 8l2 2M7.5 10.5l2 2" />
  </Icon>
);

export const CalendarTodayIcon = (p: IconProps) => (
  <Icon {...p}>
    <rect x="4" y="5" width="16" height="16" rx="2" />
    <path d="M16 3v4M8 3v4M4 11h16" />
    <rect x="8" y="14" width="3" height="3" rx="0.5" />
  </Icon>
);
