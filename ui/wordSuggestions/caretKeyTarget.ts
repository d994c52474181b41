// Where a caret key takes the caret in the text without the completion shown after it: the
// completion is refused first, so the key moves through the real text only. Lines are those of
// the text's line breaks, not of wrapping on screen.

export type CaretKey = 'ArrowLeft' | 'ArrowRight' | 'Home' | 'End';

export function caretKeyTarget(key: CaretKey, value: string, caret: number): number {
  switch (key) {
    case 'ArrowLeft':
      return Math.max(0, caret - 1);
    case 'ArrowRight':
      return Math.min(value.length, caret + 1);
    case 'Home':
      return caret === 0 ? 0 : value.lastIndexOf('\n', caret - 1) + 1;
    case 'End': {
      const lineBreak = value.indexOf('\n', caret);
      return lineBreak === -1 ? value.length : lineBreak;
    }
  }
}
