// The pixel position of a character in a text area, which reports none itself: the same text is
// laid out in an invisible copy with the text area's box and typography, and a span around the
// character is measured there.

export interface CaretPosition {
  left: number;
  top: number;
  height: number;
}

/** The computed properties that decide where the copy's lines wrap and how high they are. */
export const MIRRORED_STYLE_PROPERTIES = [
  'boxSizing',
  'width',
  'paddingTop',
  'paddingRight',
  'paddingBottom',
  'paddingLeft',
  'borderTopWidth',
  'borderRightWidth',
  'borderBottomWidth',
  'borderLeftWidth',
  'borderStyle',
  'fontFamily',
  'fontSize',
  'fontWeight',
  'fontStyle',
  'letterSpacing',
  'textTransform',
  'lineHeight',
  'wordSpacing',
  'tabSize',
] as const;

/** The character at `index` (or the end of the text) in pixels from the text area's top-left
 *  corner inside its border, with the text area's scrolling taken off. */
export function caretCoordinates(textarea: HTMLTextAreaElement, index: number): CaretPosition {
  const computed = getComputedStyle(textarea);
  const copy = document.createElement('div');
  const style = copy.style;
  style.position = 'absolute';
  style.top = '0';
  style.left = '-9999px';
  style.visibility = 'hidden';
  style.whiteSpace = 'pre-wrap';
  style.overflowWrap = 'break-word';
  for (const property of MIRRORED_STYLE_PROPERTIES) style[property] = computed[property];

  const text = textarea.value;
  copy.textContent = text.slice(0, index);
  const marker = document.createElement('span');
  // The span needs a character to have a height.
  marker.textContent = text.slice(index, index + 1) || '.';
  copy.appendChild(marker);

  document.body.appendChild(copy);
  try {
    return {
      left: marker.offsetLeft - textarea.scrollLeft,
      top: marker.offsetTop - textarea.scrollTop,
      height: marker.offsetHeight,
    };
  } finally {
    copy.remove();
  }
}
