// The growth charts draw their text in the screens' font: the toolkit's font list, whose first
// family a Linux computer can have is one the program ships (ui/styles/fonts.css), rather than the
// chart facility's own list, whose first families are whatever the computer calls Helvetica. A
// canvas draws with the face loaded at the moment it draws and never again by itself, so a chart
// is drawn once that face is in.
import { DEFAULT_THEME } from '@mantine/core';

export const CHART_FONT_FAMILY = DEFAULT_THEME.fontFamily;

// The charts' text is of one size and weight, Latin only (digits, P3 to P97, the axis titles).
const CHART_TEXT = `11px ${CHART_FONT_FAMILY}`;

// The page's font loading, where it has one (a component test's page has none).
const pageFonts = (): FontFaceSet | undefined => (typeof document === 'undefined' ? undefined : document.fonts);

/** Whether the face of the charts' text is loaded already (or there is nothing to load). */
export function chartFontLoaded(): boolean {
  return pageFonts()?.check(CHART_TEXT) ?? true;
}

/** Resolves once the face of the charts' text is loaded, or could not be: a chart is drawn then in
 *  any case. */
export function loadChartFont(): Promise<void> {
  const fonts = pageFonts();
  if (!fonts) return Promise.resolve();
  return fonts.load(CHART_TEXT).then(
    () => undefined,
    (error: unknown) => console.warn('[growth-charts] the chart font could not be loaded:', error),
  );
}
