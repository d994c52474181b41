// A banknote with a coin on it, in the outline style of the other icons.
import { Icon, type IconProps } from '../widgets/icons';

export const MoneyIcon = (p: IconProps) => (
  <Icon {...p}>
    <rect x="2.5" y="6" width="19" height="12" rx="2" />
    <circle cx="12" cy="12" r="2.8" />
    <path d="M6 9.5v5M18 9.5v5" />
  </Icon>
);
