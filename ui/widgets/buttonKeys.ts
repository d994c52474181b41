// The keys that press an element drawn as a button rather than made of one (a list row, a slot of
// the schedule): Enter and Space, taken on keydown with their default cancelled, so that Space
// does not scroll the list it is in.
import type { KeyboardEvent } from 'react';

/** True when the key presses the element as a button; its default is then cancelled. */
export function pressesButton(event: KeyboardEvent): boolean {
  if (event.key !== 'Enter' && event.key !== ' ') return false;
  event.preventDefault();
  return true;
}

/** A keydown handler that calls `press` for the keys of a button. */
export function onButtonKeys(press: () => void): (event: KeyboardEvent) => void {
  return (event) => {
    if (pressesButton(event)) press();
  };
}
