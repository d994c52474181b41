// A titled card of visits, one clickable row each: the booked time, the patient, the end time of
// a finished visit and a coloured pill with its status, each row read as it shows (its name is its
// text). It holds no state and calls no service.
import { Text } from '@mantine/core';
import type { Session } from '../data';
import { timeOf } from '../visitTimes/timeSlots';
import { localTimeOfInstant } from '../visitTimes/visitInstants';
import classes from './SessionListPanel.module.css';

export interface SessionListPanelProps {
  title: string;
  emptyLabel: string;
  sessions: Session[];
  statusLabel: (code: string) => string;
  endedAtLabel: (time: string) => string;
  onSessionClick: (session: Session) => void;
}

export const STATUS_PILL_COLORS: Record<string, { background: string; color: string }> = {
  scheduled: { background: '#dcfce7', color: '#15803d' },
  active: { background: '#fef3c7', color: '#b45309' },
  ended: { background: '#e0e7ff', color: '#4338ca' },
  cancelled: { background: '#fee2e2', color: '#b91c1c' },
};

/** A finished visit keeps the stored status "active" and carries its end: the end decides. */
export function statusCode(session: Pick<Session, 'status' | 'endedAt'>): string {
  return session.endedAt ? 'ended' : session.status;
}

export function SessionListPanel({ title, emptyLabel, sessions, statusLabel, endedAtLabel, onSessionClick }: SessionListPanelProps) {
  return (
    <div className={classes.card} data-testid="session-list-panel">
      <Text component="h2" className={classes.title} mt={0} mb={sessions.length === 0 ? 8 : 4}>
        {title}
      </Text>
      {sessions.length === 0 ? (
        <Text c="dimmed" data-testid="session-list-empty">
          {emptyLabel}
        </Text>
      ) : (
        sessions.map((session) => {
          const booked = session.scheduledAt ? timeOf(session.scheduledAt) : '';
          const code = statusCode(session);
          return (
            <div key={session.id} className={classes.row}>
              <button
                type="button"
                className={classes.button}
                onClick={() => onSessionClick(session)}
                data-testid="session-row"
              >
                <span>
                  {session.scheduledAt && <span className={classes.figures}>{booked} · </span>}
                  {session.patientName}
                  {session.endedAt && (
                    <span className={classes.figures}> · {endedAtLabel(localTimeOfInstant(session.endedAt))}</span>
                  )}
                </span>
                <span
                  className={classes.pill}
                  style={STATUS_PILL_COLORS[code] ?? STATUS_PILL_COLORS.scheduled}
                  data-status={code}
                  data-testid="session-status"
                >
                  {statusLabel(code)}
                </span>
              </button>
            </div>
          );
        })
      )}
    </div>
  );
}
