// The start of a long text where it is listed among other things (a record's medical history, a
// visit's notes under its service): a few lines of it, so that a text of any length costs the list
// what a short one does. The whole text is a step away (a dialog, the service's own form).
import { TEXT_START_LENGTH, type TextStart } from '../typedText/textStart';

/** The lines of a long text shown at first. */
export const START_LINES = 8;

/** The start of the text as a list shows it: at most `START_LINES` lines and `TEXT_START_LENGTH`
 *  characters (never half a character of two UTF-16 units), and whether the text goes on. */
export function shownStart(start: TextStart): TextStart {
  let end = Math.min(start.text.length, TEXT_START_LENGTH);
  let breaks = 0;
  for (let i = 0; i < end; i += 1) {
    if (start.text[i] === '\n' && ++breaks === START_LINES) {
      end = i;
      break;
    }
  }
  if (end < start.text.length && /[\uD800-\uDBFF]/.test(start.text[end - 1] ?? '')) end -= 1;
  const text = start.text.slice(0, end);
  return { text, more: start.more || end < start.text.length };
}

/** The start of a text read whole (a visit's notes): as above. */
export function shownStartOf(text: string): TextStart {
  return shownStart({ text, more: false });
}
