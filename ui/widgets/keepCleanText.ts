// A text box keeps what its field keeps (the data store's one rule, oneLineText or multiLineText)
// from the moment something is typed or pasted: the box shows the cleaned text at once, with the
// caret where it was among the characters kept, and the handlers of the change read the cleaned
// text. The data store cleans every write again, so this is what the user sees, not the guard.

type TextBox = HTMLInputElement | HTMLTextAreaElement;

/** The caret's place, or null for a box without one (an e-mail box has no selection). */
function caretOf(box: TextBox): number | null {
  try {
    return box.selectionEnd;
  } catch {
    return null;
  }
}

/** Cleans the box's text in place, before the change's handlers read it. */
export function keepCleanText(box: TextBox, clean: (text: string) => string): void {
  const typed = box.value;
  const kept = clean(typed);
  if (kept === typed) return;
  const caret = caretOf(box);
  box.value = kept;
  if (caret === null) return;
  const at = clean(typed.slice(0, caret)).length;
  try {
    box.setSelectionRange(at, at);
  } catch {
    // A box of a kind without a selection keeps its caret at the end.
  }
}
