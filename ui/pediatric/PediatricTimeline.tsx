// Stand-in until the checkup and vaccine timeline is built: names the timeline of the patient.
import type { Session } from '../data';

export interface PediatricTimelineProps {
  patientId: number;
  dateOfBirth: string;
  sessions: readonly Session[];
}

export function PediatricTimeline({ patientId, sessions }: PediatricTimelineProps) {
  return (
    <div data-testid="stand-in-pediatric-timeline" data-patient-id={patientId} data-sessions={sessions.length}>
      PediatricTimeline
    </div>
  );
}
