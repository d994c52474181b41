import { Text, UnstyledButton } from '@mantine/core';
import { CheckIcon, CopyIcon } from './icons';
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

/** A table cell whose text a click copies; "-" (no value) shows no icon and copies nothing. */
export function CopyCell({ cellKey, text, copied, onCopied }: CopyCellProps) {
  const shown = text === null || text === undefined || text === '' ? NO_VALUE : text;
  if (shown === NO_VALUE) {
    return (
      <Text span fz="sm" data-testid={`copy-${cellKey}`}>
        {NO_VALUE}
      </Text>
    );
  }
  return (
    <UnstyledButton
      className={classes.cell}
      onClick={() => {
        writeToClipboard(shown);
        onCopied(cellKey);
      }}
      data-testid={`copy-${cellKey}`}
      data-copied={copied}
    >
      <span>{shown}</span>
      <span className={copied ? classes.checked : classes.icon}>
        {copied ? <CheckIcon size={12} /> : <CopyIcon size={12} />}
      </span>
    </UnstyledButton>
  );
}
