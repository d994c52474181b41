// The toolkit's theme for every window: its own look, with the behaviour the program's dialogs
// share.
import { createTheme, Modal, type ModalCloseButtonProps } from '@mantine/core';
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

export const theme = createTheme({
  components: {
    Modal: Modal.extend({
      defaultProps: {
        overlayProps: { onClickCapture: keepOpenOnRepeatedClick },
        // A dialog whose opener has gone (or never held focus) gives focus to the page's start.
        onExitTransitionEnd: focusPageStartIfLost,
      },
    }),
    // Every dialog's × is named in the window's language. The toolkit calls a function given as
    // the default props at each draw (its typed helper takes only an object), so the name follows
    // a change of language with the dialog's own texts.
    ModalCloseButton: { defaultProps: (): Partial<ModalCloseButtonProps> => ({ 'aria-label': i18n.t('common.close') }) },
  },
});
