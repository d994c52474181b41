// Typing into a text field in jsdom as a browser does: the key goes down (and does nothing more
// when that is cancelled), its default action edits the text at the selection and reports an
// input of its type, and the key comes up.
import { fireEvent } from '@testing-library/react';

type Field = HTMLTextAreaElement | HTMLInputElement;

function setText(field: Field, text: string, caret: number) {
  const prototype = field instanceof HTMLTextAreaElement ? HTMLTextAreaElement.prototype : HTMLInputElement.prototype;
  Object.getOwnPropertyDescriptor(prototype, 'value')!.set!.call(field, text);
  field.setSelectionRange(caret, caret);
}

function edit(field: Field, inputType: string, replacement: string, start: number, end: number) {
  const text = field.value;
  setText(field, text.slice(0, start) + replacement + text.slice(end), start + replacement.length);
  fireEvent.input(field, { inputType, data: replacement === '' ? null : replacement });
}

function defaultAction(field: Field, key: string) {
  const start = field.selectionStart ?? 0;
  const end = field.selectionEnd ?? start;
  const text = field.value;
  switch (key) {
    case 'Backspace':
      if (start !== end) edit(field, 'deleteContentBackward', '', start, end);
      else if (start > 0) edit(field, 'deleteContentBackward', '', start - 1, start);
      return;
    case 'Delete':
      if (start !== end) edit(field, 'deleteContentForward', '', start, end);
      else if (end < text.length) edit(field, 'deleteContentForward', '', start, end + 1);
      return;
    case 'Enter':
      if (field instanceof HTMLTextAreaElement) edit(field, 'insertLineBreak', '\n', start, end);
      return;
    case 'ArrowLeft':
      field.setSelectionRange(start === end ? Math.max(0, start - 1) : start, start === end ? Math.max(0, start - 1) : start);
      return;
    case 'ArrowRight':
      field.setSelectionRange(start === end ? Math.min(text.length, end + 1) : end, start === end ? Math.min(text.length, end + 1) : end);
      return;
    case 'Tab':
    case 'Escape':
    case 'ArrowUp':
    case 'ArrowDown':
    case 'Home':
    case 'End':
    case 'PageUp':
    case 'PageDown':
      return;
    default:
      if (key.length === 1) edit(field, 'insertText', key, start, end);
  }
}

/** Presses one key: a character, or a key name such as "Tab" or "Backspace". */
export function press(field: Field, key: string) {
  if (fireEvent.keyDown(field, { key })) defaultAction(field, key);
  fireEvent.keyUp(field, { key });
}

/** Types each character in turn. */
export function typeText(field: Field, text: string) {
  for (const character of text) press(field, character);
}

/** Puts a whole text in at the selection in one input of the given type, as a paste does. */
export function insertAtOnce(field: Field, text: string, inputType = 'insertFromPaste') {
  edit(field, inputType, text, field.selectionStart ?? field.value.length, field.selectionEnd ?? field.value.length);
}

/** The field's text with its selection marked: [selected] or | for a caret. */
export function withSelection(field: Field): string {
  const { value, selectionStart: start, selectionEnd: end } = field;
  if (start === null || end === null) return value;
  return start === end ? `${value.slice(0, start)}|${value.slice(start)}` : `${value.slice(0, start)}[${value.slice(start, end)}]${value.slice(end)}`;
}
