// The booking dialog's patient search: 250 ms after the last change, at least two characters
// after trimming; an answer that a newer search or a reset overtook is dropped.
import { useCallback, useEffect, useRef, useState } from 'react';
import { searchPatients, type PatientSearchHit } from '../data';

const SEARCH_DELAY_MS = 250;
const MIN_SEARCH_LENGTH = 2;

export function usePatientSearch() {
  const [text, setText] = useState('');
  const [results, setResults] = useState<PatientSearchHit[]>([]);
  const [open, setOpen] = useState(false);
  const timer = useRef<ReturnType<typeof setTimeout> | undefined>(undefined);
  const generation = useRef(0);

  const cancel = () => {
    clearTimeout(timer.current);
    generation.current += 1;
  };
  useEffect(() => () => clearTimeout(timer.current), []);

  const change = useCallback((next: string) => {
    setText(next);
    cancel();
    const needle = next.trim();
    if (needle.length < MIN_SEARCH_LENGTH) {
      setResults([]);
      setOpen(false);
      return;
    }
    const mine = generation.current;
    timer.current = setTimeout(() => {
      searchPatients(needle).then(
        (hits) => {
          if (mine !== generation.current) return;
          setResults(hits);
          setOpen(hits.length > 0);
        },
        // A failed search leaves the list as it was.
        (error: unknown) => console.warn('[schedule] patient search failed:', error),
      );
    }, SEARCH_DELAY_MS);
  }, []);

  const clear = useCallback(() => {
    cancel();
    setText('');
    setResults([]);
    setOpen(false);
  }, []);

  return { text, results, open, setOpen, change, clear };
}
