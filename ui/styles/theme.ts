// The toolkit's theme for every window: its own look, with the behaviour the program's dialogs
// share, and the darker shades of its own colours where the default ones are too faint to read.
import {
  createTheme,
  darken,
  luminance,
  Modal,
  type CSSVariablesResolver,
  type MantineColorsTuple,
  type ModalCloseButtonProps,
} from '@mantine/core';
import type { MouseEvent } from 'react';
import { i18n } from '../i18n';
import { focusPageStartIfLost } from '../widgets/pageFocus';

/**
 * A click outside a dialog closes it, unless it is a later click of a double or triple click
 * (the toolkit counts the clicks of one sequence in `detail`): the first click of the sequence
 * opened the dialog, on a button that now lies outside it, and the next one must not close what
 * the first just opened.
 */
export function keepOpenOnRepeatedClick(event: MouseEvent): void {
  if (event.detail > 1) event.stopPropagation();
}

/**
 * The dialogs' shadow: the toolkit's largest without its thin ring (a 3 px blur around every edge).
 * WebKitGTK paints that ring slowly on a large box: it held the window 110–200 ms at the opening
 * of the image editor's dialog, against 50–85 ms with the two wide shadows below it alone.
 */
const DIALOG_SHADOW = 'rgba(0, 0, 0, 0.05) 0 2.25rem 1.75rem -0.4375rem, rgba(0, 0, 0, 0.04) 0 1.0625rem 1.0625rem -0.4375rem';

/** What every dialog shares, given to the toolkit's Modal by the theme below; a dialog built of
 *  the toolkit's parts (Modal.Root, Modal.Overlay) gives its root `DIALOG_ROOT` and its overlay
 *  `DIALOG_OVERLAY` itself, the theme's defaults of Modal not reaching its parts. */
export const DIALOG_OVERLAY = { onClickCapture: keepOpenOnRepeatedClick } as const;
export const DIALOG_ROOT = {
  shadow: DIALOG_SHADOW,
  // A dialog whose opener has gone (or never held focus) gives focus to the page's start.
  onExitTransitionEnd: focusPageStartIfLost,
} as const;

export const theme = createTheme({
  // Shade 8 of each colour fills buttons and colours their text and outlines: white on it, and it
  // on white, reach 4.5:1 for the blue and the red (shade 6, the default, reaches 3.3–3.6:1).
  primaryShade: 8,
  components: {
    Modal: Modal.extend({
      defaultProps: { overlayProps: DIALOG_OVERLAY, ...DIALOG_ROOT },
    }),
    // Every dialog's × is named in the window's language. The toolkit calls a function given as
    // the default props at each draw (its typed helper takes only an object), so the name follows
    // a change of language with the dialog's own texts.
    ModalCloseButton: { defaultProps: (): Partial<ModalCloseButtonProps> => ({ 'aria-label': i18n.t('common.close') }) },
  },
});

/** The contrast of two colours (1 to 21), by their relative luminance. */
function contrast(a: string, b: string): number {
  const [lighter, darker] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (lighter + 0.05) / (darker + 0.05);
}

/**
 * The text of a colour's light badges and subtle buttons: its darkest shade (9) on its light tint
 * (shade 1), made darker in small steps where that falls short of 4.5:1, as it does for the green,
 * teal, lime, yellow and orange (2.7–4.3:1), whose palettes hold no darker shade.
 */
function textOnTint(shades: MantineColorsTuple): string {
  let text = shades[9];
  for (let amount = 0.05; contrast(text, shades[1]) < 4.5 && amount < 1; amount += 0.05) text = darken(shades[9], amount);
  return text;
}

/**
 * The toolkit's colour roles for text, moved to darker shades of the same colours: the dimmed
 * grey (shade 6, 3.3:1 on white) to shade 7, the red of error texts (shade 6, 3.3:1) to shade 9,
 * which stays above 4.5:1 on the light grey of cards too, and the text on light tints as above.
 */
export const cssVariablesResolver: CSSVariablesResolver = (current) => ({
  variables: {},
  light: {
    '--mantine-color-dimmed': 'var(--mantine-color-gray-7)',
    '--mantine-color-error': 'var(--mantine-color-red-9)',
    ...Object.fromEntries(Object.entries(current.colors).map(([name, shades]) => [`--mantine-color-${name}-light-color`, textOnTint(shades)])),
  },
  dark: {},
});
