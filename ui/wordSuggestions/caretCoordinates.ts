// The pixel position of a character in a text area, which reports none itself: the same text is
// laid out in an invisible copy with the text area's box and typography, and a span around the
// character is measured there. The copy exists only during a measurement.
//
// Laying out a long text takes milliseconds, on every keystroke. A line break always starts a new
// line, so the paragraphs before the character's own only move it down by their height: that
// height is measured once and kept while the text before the paragraph, the text area and its
// typography stay the same (typing goes on in one paragraph), and each measurement lays out the
// character's paragraph alone.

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

interface Marker {
  left: number;
  top: number;
  height: number;
}

/** Lays out `before` and then a span holding `character` in a hidden copy of the text area's box
 *  and reads the span's offsets. */
function measureMarker(computed: CSSStyleDeclaration, before: string, character: string): Marker {
  const copy = document.createElement('div');
  const style = copy.style;
  style.position = 'absolute';
  style.top = '0';
  style.left = '-9999px';
  style.visibility = 'hidden';
  style.whiteSpace = 'pre-wrap';
  style.overflowWrap = 'break-word';
  for (const property of MIRRORED_STYLE_PROPERTIES) style[property] = computed[property];
  copy.textContent = before;
  const marker = document.createElement('span');
  // The span needs a character to have a height.
  marker.textContent = character || '.';
  copy.appendChild(marker);
  document.body.appendChild(copy);
  try {
    return { left: marker.offsetLeft, top: marker.offsetTop, height: marker.offsetHeight };
  } finally {
    copy.remove();
  }
}

/** How far the paragraphs before the character's paragraph move it down, as last measured. */
let paragraphsAbove: { textarea: HTMLTextAreaElement; style: string; text: string; offset: number } | null = null;

function offsetOfParagraphsAbove(textarea: HTMLTextAreaElement, computed: CSSStyleDeclaration, text: string): number {
  if (text === '') return 0;
  const style = MIRRORED_STYLE_PROPERTIES.map((property) => computed[property]).join('|');
  const kept = paragraphsAbove;
  if (kept !== null && kept.textarea === textarea && kept.style === style && kept.text === text) return kept.offset;
  const offset = measureMarker(computed, text, '.').top - measureMarker(computed, '', '.').top;
  paragraphsAbove = { textarea, style, text, offset };
  return offset;
}

/** The character at `index` (or the end of the text) in pixels from the text area's top-left
 *  corner inside its border, with the text area's scrolling taken off. */
export function caretCoordinates(textarea: HTMLTextAreaElement, index: number): CaretPosition {
  const computed = getComputedStyle(textarea);
  const text = textarea.value;
  const paragraphStart = index === 0 ? 0 : text.lastIndexOf('\n', index - 1) + 1;
  const above = offsetOfParagraphsAbove(textarea, computed, text.slice(0, paragraphStart));
  const marker = measureMarker(computed, text.slice(paragraphStart, index), text.slice(index, index + 1));
  return {
    left: marker.left - textarea.scrollLeft,
    top: above + marker.top - textarea.scrollTop,
    height: marker.height,
  };
}
