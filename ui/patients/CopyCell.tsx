import classes from './CopyCell.module.css';

const NO_VALUE = '-';

export interface CopyCellProps {
  /** The patient id, a hyphen and the field id ("pn", "dob", "phone", "city"). */
  cellKey: string;
  /** The text shown; empty or missing shows "-". */
  text: string | null | undefined;
  copied: boolean;
  onCopied: (cellKey: string) => void;
}

/** Writes the text to the clipboard. The webview allows the write only within the user's click,
 *  so it is made at once, before anything is awaited; a refusal is ignored. */
function writeToClipboard(text: string): void {
  try {
    navigator.clipboard?.writeText(text).catch(() => undefined);
  } catch {
    // No clipboard in this page: nothing to do.
  }
}

/** A table cell's text that a click copies; "-" (no value) shows no icon and copies nothing.
 *  Plain elements: a page of rows holds eighty of these. */
export function CopyCell({ cellKey, text, copied, onCopied }: CopyCellProps) {
  const shown = text === null || text === undefined || text === '' ? NO_VALUE : text;
  if (shown === NO_VALUE) {
    return (
      <span data-testid={`copy-${cellKey}`}>{NO_VALUE}</span>
    );
  }
  return (
    <button
      type="button"
      className={classes.cell}
      onClick={() => {
        writeToClipboard(shown);
        onCopied(cellKey);
      }}
      title={shown}
      data-testid={`copy-${cellKey}`}
      data-copied={copied}
    >
      <span className={classes.text}>{shown}</span>
      <span className={copied ? classes.checked : classes.icon} aria-hidden="true" />
    </button>
  );
}
