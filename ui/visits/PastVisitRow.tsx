// One ended visit of the past-visits list: the patient's name above the phone and the end time.
// The row is a button: focusable, and a click, Enter or Space opens the visit. Drawn as plain
// markup: twenty of them are drawn at once when a page arrives.
import { memo } from 'react';
import type { Session } from '../data';
import { localDateTimeLabel } from '../visitTimes/visitInstants';
import { onButtonKeys } from '../widgets/buttonKeys';
import classes from './PastVisitRow.module.css';

export interface PastVisitRowProps {
  visit: Session;
  onOpen: (visitId: number) => void;
}

export const PastVisitRow = memo(function PastVisitRow({ visit, onOpen }: PastVisitRowProps) {
  return (
    <div
      role="button"
      tabIndex={0}
      className={classes.row}
      onClick={() => onOpen(visit.id)}
      onKeyDown={onButtonKeys(() => onOpen(visit.id))}
      data-testid="past-visit-row"
      data-session-id={visit.id}
    >
      <div className={classes.content}>
        <div className={classes.name} data-testid="past-visit-name">
          {visit.patientName}
        </div>
        <div className={classes.line}>
          {visit.phone && (
            <>
              <span data-testid="past-visit-phone">{visit.phone}</span>
              <span>•</span>
            </>
          )}
          <span data-testid="past-visit-ended">{localDateTimeLabel(visit.endedAt)}</span>
        </div>
      </div>
    </div>
  );
});
