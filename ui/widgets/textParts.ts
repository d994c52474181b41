// A long text cut into parts for drawing: each part a block of its own that the webview lays out
// only while it is near the view (content-visibility), so that a text of many megabytes opens at
// once and scrolls. Parts end after a line break where one is near, so that no line is split.

/** The most characters of a part. */
export const TEXT_PART_LENGTH = 50_000;

/** The parts, in order: joined they give the text back. */
export function textParts(text: string, size = TEXT_PART_LENGTH): string[] {
  const parts: string[] = [];
  let from = 0;
  while (text.length - from > size) {
    let end = text.lastIndexOf('\n', from + size - 1) + 1;
    if (end <= from) {
      end = from + size;
      // Never half of a character written as two UTF-16 units.
      if (/[\uD800-\uDBFF]/.test(text[end - 1])) end -= 1;
    }
    parts.push(text.slice(from, end));
    from = end;
  }
  parts.push(text.slice(from));
  return parts;
}
