import { Icon, type IconProps } from '../widgets/icons';

/** A speech bubble with two lines of text: the support card's header icon. */
export const ChatIcon = (p: IconProps) => (
  <Icon {...p}>
    <path d="M4 5h16a1 1 0 0 1 1 1v10a1 1 0 0 1-1 1H9l-5 4V6a1 1 0 0 1 1-1z" />
    <path d="M8 9.5h8M8 12.5h5" />
  </Icon>
);
