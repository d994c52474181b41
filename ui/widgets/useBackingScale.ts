// How many device pixels a canvas needs per CSS pixel to be drawn as sharp as it is shown: the
// device pixel ratio times the page's zoom. WebKitGTK zooms the page for larger desktop text
// (GDK_DPI_SCALE) while the device pixel ratio stays 1; the zoom shows as the window's outer
// width (in device-independent pixels) over its inner width in CSS pixels.
import { useEffect, useState } from 'react';

/** The backing scale of the window now. */
export function backingScale(view: Pick<Window, 'devicePixelRatio' | 'outerWidth' | 'innerWidth'> = window): number {
  const ratio = view.devicePixelRatio > 0 ? view.devicePixelRatio : 1;
  const zoom = view.outerWidth > 0 && view.innerWidth > 0 ? view.outerWidth / view.innerWidth : 1;
  // Rounded, so that a window one pixel off its zoom does not redraw for a ratio of 1.0013.
  return Math.round(ratio * Math.max(zoom, 1) * 100) / 100;
}

/** The window's backing scale, updated when the window is resized or its zoom changes. */
export function useBackingScale(): number {
  const [scale, setScale] = useState(backingScale);
  useEffect(() => {
    const update = () => setScale(backingScale());
    window.addEventListener('resize', update);
    update();
    return () => window.removeEventListener('resize', update);
  }, []);
  return scale;
}
