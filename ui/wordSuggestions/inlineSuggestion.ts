// The inline completion of one text area (a hook): the rest of the best matching term is shown
// after the caret as selected text, the ghost, inside a controlled text area whose displayed text
// is the value with the ghost put in at the caret. The owner's value never holds the ghost: a
// typed character replaces the selection, Backspace removes it, and the text the element reports
// is taken as the new value. Tab or Enter takes the ghost, the up and down arrows cycle through
// the matches, Escape and the caret keys refuse it.
import {
  useCallback,
  useLayoutEffect,
  useMemo,
  useRef,
  useState,
  type ChangeEvent,
  type KeyboardEvent,
  type RefObject,
} from 'react';
import { flushSync } from 'react-dom';
import { multiLineText } from '../typedText/cleanText';
import { keepCleanText } from '../widgets/keepCleanText';
import { acceptSuggestion } from './acceptSuggestion';
import { caretCoordinates, type CaretPosition } from './caretCoordinates';
import { caretKeyTarget } from './caretKeyTarget';
import { currentWord } from './currentWord';
import { matchingTerms } from './matchingTerms';

export interface InlineSuggestionInput {
  value: string;
  onChange: (text: string) => void;
  /** The term list, heaviest first. */
  options: readonly string[];
  /** Called with the whole accepted term. */
  onAccept?: (term: string) => void;
  disabled?: boolean;
}

export interface InlineSuggestionTextareaProps {
  value: string;
  onChange: (event: ChangeEvent<HTMLTextAreaElement>) => void;
  onKeyUp: (event: KeyboardEvent<HTMLTextAreaElement>) => void;
  onClick: () => void;
  onKeyDown: (event: KeyboardEvent<HTMLTextAreaElement>) => void;
  onFocus: () => void;
  onBlur: () => void;
  onCompositionStart: () => void;
  onCompositionEnd: () => void;
}

export interface InlineSuggestionState {
  taRef: RefObject<HTMLTextAreaElement | null>;
  hasSuggestion: boolean;
  matches: string[];
  cycleIndex: number;
  /** Where the ghost ends, in pixels inside the text area, or null. */
  suggestionPos: CaretPosition | null;
  accept: () => void;
  textareaProps: InlineSuggestionTextareaProps;
}

/** The ghost as it is in the element's text: its start (the caret) and its length. */
interface ShownGhost {
  at: number;
  length: number;
}

function samePosition(a: CaretPosition | null, b: CaretPosition | null): boolean {
  return a === b || (a !== null && b !== null && a.left === b.left && a.top === b.top && a.height === b.height);
}

export function InlineSuggestion({ value, onChange, options, onAccept, disabled = false }: InlineSuggestionInput): InlineSuggestionState {
  const taRef = useRef<HTMLTextAreaElement | null>(null);
  const [caretState, setCaret] = useState(0);
  const [focused, setFocused] = useState(false);
  const [dismissed, setDismissed] = useState(false);
  const [deleting, setDeleting] = useState(false);
  const [composing, setComposing] = useState(false);
  const [cycleIndex, setCycleIndex] = useState(0);
  const [suggestionPos, setSuggestionPos] = useState<CaretPosition | null>(null);
  /** A caret to apply once no ghost is shown. */
  const pendingCaret = useRef<number | null>(null);
  /** The ghost in the element's text since the last commit, or null. */
  const shownGhost = useRef<ShownGhost | null>(null);

  // The value may have become shorter than the caret last read (the owner put another text in).
  const caret = Math.min(caretState, value.length);
  const { start, word } = currentWord(value, caret);

  // The cycle starts again at the first match whenever the current word changes.
  const wordKey = `${start}:${word}`;
  const [cycleWord, setCycleWord] = useState(wordKey);
  if (cycleWord !== wordKey) {
    setCycleWord(wordKey);
    setCycleIndex(0);
  }

  const matches = useMemo(() => matchingTerms(options, word), [options, word]);
  const offering = !disabled && focused && !dismissed && !deleting && !composing && matches.length > 0;
  const shownTerm = offering ? matches[cycleIndex % matches.length] : null;
  const ghost = shownTerm === null ? '' : shownTerm.slice(word.length);
  const hasSuggestion = ghost !== '';
  const displayed = hasSuggestion ? value.slice(0, caret) + ghost + value.slice(caret) : value;

  /** The element's caret as a position in the value: a point inside the ghost stands for the
   *  caret, one after it for the same place in the value; never past the value's end. */
  const readCaret = (element: HTMLTextAreaElement): number => {
    const position = element.selectionStart ?? 0;
    const shown = shownGhost.current;
    let index = position;
    if (shown !== null && position > shown.at) index = position >= shown.at + shown.length ? position - shown.length : shown.at;
    return Math.min(index, value.length);
  };

  // Select exactly the ghost while it shows; once none shows, put a pending caret in place, or
  // the caret back where it was when the ghost has just been taken out of the element's text
  // (writing the text moves the element's caret to its end).
  useLayoutEffect(() => {
    const element = taRef.current;
    const hadGhost = shownGhost.current !== null;
    shownGhost.current = hasSuggestion ? { at: caret, length: ghost.length } : null;
    if (!element) return;
    if (hasSuggestion) {
      element.setSelectionRange(caret, caret + ghost.length);
    } else if (pendingCaret.current !== null) {
      const target = Math.min(pendingCaret.current, value.length);
      pendingCaret.current = null;
      element.setSelectionRange(target, target);
      if (target !== caretState) setCaret(target);
    } else if (hadGhost) {
      element.setSelectionRange(caret, caret);
    }
  }, [displayed, hasSuggestion, caret, ghost.length]);

  // The end of the ghost, measured after each change of the text, the caret or the ghost, and on
  // every scroll of the text area and resize of the window while a ghost shows.
  useLayoutEffect(() => {
    const element = taRef.current;
    if (!hasSuggestion || !element) {
      setSuggestionPos(null);
      return;
    }
    const measure = () => {
      const next = caretCoordinates(element, caret + ghost.length);
      setSuggestionPos((previous) => (samePosition(previous, next) ? previous : next));
    };
    measure();
    element.addEventListener('scroll', measure);
    window.addEventListener('resize', measure);
    return () => {
      element.removeEventListener('scroll', measure);
      window.removeEventListener('resize', measure);
    };
  }, [displayed, hasSuggestion, caret, ghost.length]);

  // A key's change is drawn before the key is released, so that the release reads the caret
  // of the new text (React would otherwise draw it after the events already queued).
  const accept = () => {
    if (shownTerm === null) return;
    const next = acceptSuggestion(value, start, caret, ghost);
    flushSync(() => {
      setDismissed(false);
      setDeleting(false);
      setCycleIndex(0);
      onChange(next.text);
      setCaret(next.caret);
      pendingCaret.current = next.caret;
    });
    onAccept?.(shownTerm);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    if (!hasSuggestion) return;
    switch (event.key) {
      case 'ArrowDown':
        flushSync(() => setCycleIndex((cycleIndex + 1) % matches.length));
        break;
      case 'ArrowUp':
        flushSync(() => setCycleIndex((cycleIndex - 1 + matches.length) % matches.length));
        break;
      case 'Tab':
      case 'Enter':
        accept();
        break;
      case 'Escape':
      case 'PageUp':
      case 'PageDown':
        flushSync(() => setDismissed(true));
        break;
      case 'ArrowLeft':
      case 'ArrowRight':
      case 'Home':
      case 'End':
        pendingCaret.current = caretKeyTarget(event.key, value, caret);
        flushSync(() => setDismissed(true));
        break;
      default:
        return;
    }
    event.preventDefault();
  };

  const onTextInput = (event: ChangeEvent<HTMLTextAreaElement>) => {
    const element = event.currentTarget;
    // A multi-line field keeps its line breaks and tabs only (the data store's rule).
    keepCleanText(element, multiLineText);
    const inputType = (event.nativeEvent as InputEvent).inputType ?? '';
    setDeleting(inputType.startsWith('delete'));
    onChange(element.value);
    // The element's text no longer holds a ghost: a typed character or a deletion replaced it.
    setCaret(Math.min(element.selectionStart ?? 0, element.value.length));
    setDismissed(false);
  };

  const onKeyUp = (event: KeyboardEvent<HTMLTextAreaElement>) => {
    setCaret(readCaret(event.currentTarget));
    if (event.key !== 'Backspace' && event.key !== 'Delete') setDeleting(false);
  };

  const onClick = () => {
    const element = taRef.current;
    if (!element) return;
    const next = readCaret(element);
    setCaret(next);
    setDeleting(false);
    // A click inside the ghost leaves the ghost in place; it stays selected, so that a typed
    // character still replaces all of it.
    const shown = shownGhost.current;
    if (shown !== null && next === caret) element.setSelectionRange(shown.at, shown.at + shown.length);
  };

  // The caret may have been moved while the field had no focus (its text replaced, a caret put
  // in by script), so it is read again.
  const onFocus = () => {
    const element = taRef.current;
    if (element) setCaret(readCaret(element));
    setFocused(true);
  };
  const onBlur = useCallback(() => setFocused(false), []);
  const onCompositionStart = useCallback(() => setComposing(true), []);
  const onCompositionEnd = useCallback(() => setComposing(false), []);

  return {
    taRef,
    hasSuggestion,
    matches,
    cycleIndex,
    suggestionPos: hasSuggestion ? suggestionPos : null,
    accept,
    textareaProps: {
      value: displayed,
      onChange: onTextInput,
      onKeyUp,
      onClick,
      onKeyDown,
      onFocus,
      onBlur,
      onCompositionStart,
      onCompositionEnd,
    },
  };
}
