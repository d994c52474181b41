// A multi-line text field that completes the word being typed from the words the practice wrote
// before under the same field key. The terms are loaded when the field is shown, when its key
// changes, after an acceptance and after each blur, once the field's words have been counted;
// nothing is fetched per keystroke. Counting that fails is told once for all the fields of the
// window, until a count succeeds again.
import { Textarea } from '@mantine/core';
import { memo, useCallback, useEffect, useRef, useState } from 'react';
import { getTextSuggestions, indexFieldText } from '../data';
import { backgroundWrite } from '../widgets/tellUser';
import { InlineSuggestion } from './inlineSuggestion';
import classes from './SuggestTextarea.module.css';

const wordCounting = backgroundWrite('suggestions', 'sessions.messages.wordsNotSaved');

export interface SuggestTextareaProps {
  fieldKey: string;
  value: string;
  onChange: (text: string) => void;
  placeholder?: string;
  disabled?: boolean;
  rows?: number;
  /** The text area's id, for a label outside it. */
  id?: string;
}

export const SuggestTextarea = memo(function SuggestTextarea({
  fieldKey,
  value,
  onChange,
  placeholder,
  disabled = false,
  rows = 3,
  id,
}: SuggestTextareaProps) {
  const [terms, setTerms] = useState<string[]>([]);
  const shown = useRef(true);
  const currentKey = useRef(fieldKey);
  currentKey.current = fieldKey;
  const latestValue = useRef(value);
  latestValue.current = value;

  // Loads may overlap; the last to complete sets the list, unless the key changed meanwhile.
  const loadTerms = useCallback(async () => {
    try {
      const rows = await getTextSuggestions(fieldKey);
      if (shown.current && currentKey.current === fieldKey) setTerms(rows.map((row) => row.term));
    } catch (error) {
      console.error('[suggestions] load failed:', error);
    }
  }, [fieldKey]);

  useEffect(() => {
    shown.current = true;
    void loadTerms();
    return () => {
      shown.current = false;
    };
  }, [loadTerms]);

  const suggestion = InlineSuggestion({ value, onChange, options: terms, onAccept: () => void loadTerms(), disabled });
  const { onBlur: clearFocus, ...handlers } = suggestion.textareaProps;

  const onBlur = () => {
    clearFocus();
    indexFieldText(fieldKey, latestValue.current).then(
      () => {
        wordCounting.succeeded();
        return loadTerms();
      },
      (error: unknown) => wordCounting.failed(error),
    );
  };

  const { hasSuggestion, matches, cycleIndex, suggestionPos } = suggestion;
  return (
    <div className={classes.container}>
      <Textarea
        ref={suggestion.taRef}
        id={id}
        classNames={{ input: classes.input }}
        resize="vertical"
        rows={rows}
        placeholder={placeholder}
        disabled={disabled}
        spellCheck={false}
        data-testid={`suggest-${fieldKey}`}
        {...handlers}
        onBlur={onBlur}
      />
      {hasSuggestion && matches.length >= 2 && suggestionPos !== null && (
        <span
          className={classes.badge}
          style={{ left: suggestionPos.left + 4, top: suggestionPos.top }}
          data-testid={`suggest-${fieldKey}-count`}
        >
          {`${(cycleIndex % matches.length) + 1}/${matches.length} ↓↑`}
        </span>
      )}
    </div>
  );
});
