import { useState } from 'react';

/**
 * What a dialog shows of `value`, the thing it is about: the value itself while the dialog is
 * open, and while it closes the value it had when last open. Owners clear the value to close the
 * dialog, and the dialog then fades out with its text and fields as they were, not emptied.
 */
export function useLastShown<T>(value: T, opened: boolean): T {
  const [kept, setKept] = useState(value);
  if (!opened) return kept;
  if (value !== kept) setKept(value);
  return value;
}
