// A tooltip for a control of a screen that mounts many at once. The toolkit's tooltip mounts a
// floating element, a portal and their state with every control, and draws the screen a second
// time on mount to attach them; this one mounts the tooltip only when the pointer first comes
// onto the control, opened at once as the toolkit's would be, and keeps it from then on. The
// control itself stays where it is in the tree, so it is never mounted anew.
//
// The control keeps the name its visible text gives it, and the tooltip's wording is its
// description (aria-describedby, to a hidden copy of the label beside it), so that a screen reader
// hears both before any pointer came near, and the name a sighted user reads is the one a voice
// user says. A control named by the tooltip's own words (an icon with that aria-label) gets no
// description: it would be read twice.
import { Tooltip } from '@mantine/core';
import { cloneElement, useId, useState, type PointerEvent, type ReactElement, type ReactNode } from 'react';

interface Hoverable {
  onPointerEnter?: (event: PointerEvent<HTMLElement>) => void;
  'aria-describedby'?: string;
  'aria-label'?: string;
}

export interface HoverTooltipProps {
  label: ReactNode;
  children: ReactElement<Hoverable>;
}

export function HoverTooltip({ label, children }: HoverTooltipProps) {
  const [armed, setArmed] = useState<{ target: HTMLElement; opened: boolean } | null>(null);
  const descriptionId = useId();
  const describes = children.props['aria-label'] !== label;
  const describedBy = [children.props['aria-describedby'], describes ? descriptionId : undefined].filter(Boolean).join(' ') || undefined;
  const control = cloneElement(children, {
    'aria-describedby': describedBy,
    onPointerEnter: (event: PointerEvent<HTMLElement>) => {
      children.props.onPointerEnter?.(event);
      // Like the toolkit's tooltip, it opens for a mouse only.
      if (armed === null) setArmed({ target: event.currentTarget, opened: event.pointerType === 'mouse' });
    },
  });
  return (
    <>
      {control}
      {describes && (
        <span id={descriptionId} hidden>
          {label}
        </span>
      )}
      {armed !== null && <Tooltip label={label} target={armed.target} defaultOpened={armed.opened} />}
    </>
  );
}
