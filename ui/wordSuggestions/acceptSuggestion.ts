// Taking an offered completion: the word as the user typed it (its case kept), the rest of the
// term, and one space; the caret lands just after that space.

export interface AcceptedText {
  text: string;
  caret: number;
}

/** `start` is where the current word begins, `caret` where it ends, `ghost` the rest of the term. */
export function acceptSuggestion(value: string, start: number, caret: number, ghost: string): AcceptedText {
  const completed = value.slice(start, caret) + ghost;
  return { text: `${value.slice(0, start)}${completed} ${value.slice(caret)}`, caret: start + completed.length + 1 };
}
