// The reads a patient's record asks when it opens, in the waves the screen sends them: first its
// overview, visits, last assessment and guardians, then its activity's first page and count.
import {
  patientActivityTimelineCountStatement,
  patientActivityTimelineStatement,
  patientGuardiansStatement,
  patientLastAssessmentStatement,
  patientOverviewStatement,
  patientSessionsStatement,
} from '../../ui/data/testing/statements';
import { ACTIVITY_PAGE_SIZE } from '../../ui/patients/usePatientRecord';

export function recordReadWaves(patientId: number) {
  return [
    [
      patientOverviewStatement(patientId),
      patientSessionsStatement(patientId),
      patientLastAssessmentStatement(patientId),
      patientGuardiansStatement(patientId),
    ],
    [patientActivityTimelineStatement(patientId, 0, ACTIVITY_PAGE_SIZE), patientActivityTimelineCountStatement(patientId)],
  ];
}
