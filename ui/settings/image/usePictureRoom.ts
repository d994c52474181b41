import { useLayoutEffect, useState } from 'react';

/** Shares of the window's height: the crop area's at most, and the picture's in it at most. */
export const AREA_SHARE = 0.48;
export const PICTURE_SHARE = 0.42;
/** Below this the picture would be too small to crop: the dialog scrolls instead. */
const SMALLEST_PICTURE = 120;

/**
 * The height the picture of the editor's crop area may take: its share of the window, and on a
 * short window no more than the dialog leaves the area once the dialog's other parts (title,
 * background controls, preview, actions) are in view, less the area's own inner spacing, so that
 * the whole picture and the crop's handles show without a scroll. Measured again whenever the
 * window or the dialog changes size (the slider comes and goes with the background mode). `ref`
 * goes on the crop area; `room` is undefined until the area is in the dialog.
 */
export function usePictureRoom(): { ref: (area: HTMLElement | null) => void; room: number | undefined } {
  const [element, setElement] = useState<HTMLElement | null>(null);
  const [room, setRoom] = useState<number | undefined>(undefined);
  useLayoutEffect(() => {
    const dialog = element?.closest<HTMLElement>('[role="dialog"]');
    if (!element || !dialog) return;
    const measure = () => {
      const viewport = window.innerHeight;
      const dialogMost = parseFloat(getComputedStyle(dialog).maxHeight);
      const others = dialog.offsetHeight - element.offsetHeight;
      const areaStyle = getComputedStyle(element);
      const spacing = parseFloat(areaStyle.paddingTop) + parseFloat(areaStyle.paddingBottom);
      const areaMost = Math.min(AREA_SHARE * viewport, Number.isFinite(dialogMost) ? dialogMost - others : Infinity);
      setRoom(Math.max(SMALLEST_PICTURE, Math.floor(Math.min(PICTURE_SHARE * viewport, areaMost - spacing))));
    };
    measure();
    const observer = new ResizeObserver(measure);
    observer.observe(dialog);
    window.addEventListener('resize', measure);
    return () => {
      observer.disconnect();
      window.removeEventListener('resize', measure);
    };
  }, [element]);
  return { ref: setElement, room };
}
