// The styles of a dialog that fits a short window: its content is a column no taller than the
// window, and its body gives the room left under the title to the dialog's own parts, so that one
// part of them can scroll while the others (its actions) stay in view.
export const FITTING_DIALOG = {
  content: { display: 'flex', flexDirection: 'column' },
  body: { display: 'flex', flexDirection: 'column', flex: '1 1 auto', minHeight: 0 },
} as const;
