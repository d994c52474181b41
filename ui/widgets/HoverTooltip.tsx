// A tooltip for a control of a screen that mounts many at once. The toolkit's tooltip mounts a
// floating element, a portal and their state with every control, and draws the screen a second
// time on mount to attach them; this one mounts the tooltip only when the pointer first comes
// onto the control, opened at once as the toolkit's would be, and keeps it from then on. The
// control itself stays where it is in the tree, so it is never mounted anew.
import { Tooltip } from '@mantine/core';
import { cloneElement, useState, type PointerEvent, type ReactElement, type ReactNode } from 'react';

interface Hoverable {
  onPointerEnter?: (event: PointerEvent<HTMLElement>) => void;
}

export interface HoverTooltipProps {
  label: ReactNode;
  children: ReactElement<Hoverable>;
}

export function HoverTooltip({ label, children }: HoverTooltipProps) {
  const [armed, setArmed] = useState<{ target: HTMLElement; opened: boolean } | null>(null);
  const control = cloneElement(children, {
    onPointerEnter: (event: PointerEvent<HTMLElement>) => {
      children.props.onPointerEnter?.(event);
      // Like the toolkit's tooltip, it opens for a mouse only.
      if (armed === null) setArmed({ target: event.currentTarget, opened: event.pointerType === 'mouse' });
    },
  });
  return (
    <>
      {control}
      {armed !== null && <Tooltip label={label} target={armed.target} defaultOpened={armed.opened} />}
    </>
  );
}
