// Keeps a text box announced invalid exactly while it shows an error, and described by an error
// shown outside it (the one message of a field of several boxes). WebKit announces an empty box
// with the `required` attribute as invalid from the start, before anything is typed or the form is
// sent, unless `aria-invalid` says "false"; the toolkit writes `aria-invalid` only while there is an
// error and its own `aria-describedby` over any given, so both are put back after each render.
import { useLayoutEffect, useRef } from 'react';

export function useShownValidity<E extends HTMLElement>(error: unknown, describedBy?: string) {
  const box = useRef<E>(null);
  const described = useRef<string | undefined>(undefined);
  const shown = Boolean(error);
  useLayoutEffect(() => {
    const element = box.current;
    if (!element) return;
    if (!shown) element.setAttribute('aria-invalid', 'false');
    if (describedBy !== undefined) element.setAttribute('aria-describedby', describedBy);
    else if (described.current !== undefined && element.getAttribute('aria-describedby') === described.current) element.removeAttribute('aria-describedby');
    described.current = describedBy;
  });
  return box;
}
