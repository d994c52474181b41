import { useCallback, useEffect, useRef, useState } from 'react';

// The toolkit marks a field that shows an error with `data-error`, on the field's wrapper (label,
// control and message) and on its control, so the first mark in the document's order is the
// first field in error, whole.
const FIELD_IN_ERROR = '[data-error]';
const FOCUSABLE = 'input:not([disabled]):not([type="hidden"]), select:not([disabled]), textarea:not([disabled]), button:not([disabled]), [tabindex]:not([tabindex="-1"])';

/** Scrolls the first field in error inside `within` into view, whole, and gives the focus to its
 *  first control that takes it (a field whose control is disabled is only scrolled to). Answers
 *  false when no field inside shows an error. */
export function revealFirstError(within: HTMLElement): boolean {
  const field = within.querySelector<HTMLElement>(FIELD_IN_ERROR);
  if (field === null) return false;
  field.scrollIntoView({ block: 'nearest', inline: 'nearest' });
  const control = field.matches(FOCUSABLE) ? field : field.querySelector<HTMLElement>(FOCUSABLE);
  control?.focus({ preventScroll: true });
  return true;
}

/**
 * For a form whose Save can be refused for its fields: `ref` goes on the form's element, and
 * `reveal`, called where the Save is refused, brings the first field in error into view with the
 * focus once the refusal's error texts are drawn, so that a refused Save never looks like a press
 * that did nothing, wherever the form was scrolled to.
 */
export function useRevealFirstError<T extends HTMLElement = HTMLElement>() {
  const ref = useRef<T>(null);
  const [refusals, setRefusals] = useState(0);
  useEffect(() => {
    if (refusals > 0 && ref.current !== null) revealFirstError(ref.current);
  }, [refusals]);
  const reveal = useCallback(() => setRefusals((count) => count + 1), []);
  return { ref, reveal };
}
