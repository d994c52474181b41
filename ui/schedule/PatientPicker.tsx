// The booking dialog's search field with its list of matching patients. A row is picked on the
// mouse press, or by Enter on the highlighted row, which keeps the form from being submitted.
import { OneLineInput } from '../widgets/OneLineInput';
import { useCallback, useEffect, useRef, useState, type KeyboardEvent, type Ref } from 'react';
import type { PatientSearchHit } from '../data';
import { useTranslation } from '../i18n';
import { SearchIcon } from '../widgets/icons';
import { HighlightMatch } from './HighlightMatch';
import classes from './ScheduleVisitDialog.module.css';
import type { usePatientSearch } from './usePatientSearch';

export interface PatientPickerProps {
  search: ReturnType<typeof usePatientSearch>;
  onPick: (patient: PatientSearchHit) => void;
  inputRef?: Ref<HTMLInputElement>;
}

export function PatientPicker({ search, onPick, inputRef }: PatientPickerProps) {
  const { t } = useTranslation();
  const [highlight, setHighlightState] = useState(-1);
  // Keys read the highlight from a ref: two keys pressed before a redraw still see each other.
  const current = useRef(-1);
  const setHighlight = useCallback((index: number) => {
    current.current = index;
    setHighlightState(index);
  }, []);
  const box = useRef<HTMLDivElement>(null);
  const rows = useRef<Array<HTMLButtonElement | null>>([]);
  const { results, open, setOpen } = search;
  const shown = open && results.length > 0;

  useEffect(() => {
    if (highlight >= 0) rows.current[highlight]?.scrollIntoView({ block: 'nearest' });
  }, [highlight]);

  // A mouse press anywhere outside the field and its list closes the list.
  useEffect(() => {
    if (!shown) return undefined;
    const onPress = (event: MouseEvent) => {
      if (!box.current?.contains(event.target as Node)) {
        setOpen(false);
        setHighlight(-1);
      }
    };
    document.addEventListener('mousedown', onPress);
    return () => document.removeEventListener('mousedown', onPress);
  }, [shown, setOpen, setHighlight]);

  const pick = (patient: PatientSearchHit) => {
    setHighlight(-1);
    onPick(patient);
  };

  const onKeyDown = (event: KeyboardEvent<HTMLInputElement>) => {
    if (!shown) return;
    if (event.key === 'ArrowDown') {
      event.preventDefault();
      setHighlight(Math.min(current.current + 1, results.length - 1));
    } else if (event.key === 'ArrowUp') {
      event.preventDefault();
      setHighlight(Math.max(current.current - 1, 0));
    } else if (event.key === 'Enter' && current.current >= 0) {
      event.preventDefault();
      pick(results[current.current]);
    } else if (event.key === 'Escape') {
      // Only the list closes; the dialog stays (the field carries the toolkit's mark that keeps
      // the dialog's own Escape, which listens before the field, off this key).
      event.stopPropagation();
      setOpen(false);
      setHighlight(-1);
    }
  };

  return (
    <div className={classes.search} ref={box}>
      <OneLineInput
        ref={inputRef}
        label={t('scheduleVisit.fields.linkPatient')}
        description={t('scheduleVisit.fields.linkPatientHint')}
        placeholder={t('scheduleVisit.fields.linkPatientPlaceholder')}
        leftSection={<SearchIcon size={16} />}
        value={search.text}
        onChange={(event) => {
          setHighlight(-1);
          search.change(event.currentTarget.value);
        }}
        onFocus={() => {
          if (results.length > 0) setOpen(true);
        }}
        onKeyDown={onKeyDown}
        autoComplete="off"
        data-mantine-stop-propagation={shown ? 'true' : undefined}
        data-autofocus
        data-testid="schedule-visit-search"
      />
      {shown && (
        <div className={classes.results} role="listbox" aria-label={t('scheduleVisit.fields.linkPatient')} data-testid="schedule-visit-results">
          {results.map((patient, index) => (
            <button
              key={patient.id}
              ref={(row) => {
                rows.current[index] = row;
              }}
              type="button"
              role="option"
              aria-selected={index === highlight}
              className={index === highlight ? `${classes.result} ${classes.highlighted}` : classes.result}
              onMouseDown={(event) => {
                event.preventDefault();
                pick(patient);
              }}
              data-testid="schedule-visit-result"
            >
              <div className={classes.resultName}>
                <HighlightMatch text={`${patient.firstName} ${patient.lastName}`} query={search.text} />
              </div>
              <div className={classes.resultDetails}>
                <HighlightMatch text={`${patient.phone ?? ''} · ${patient.personalNumber ?? ''}`} query={search.text} />
              </div>
            </button>
          ))}
        </div>
      )}
    </div>
  );
}
