// The statements behind some of the data store's reads, for the benchmarks that time a statement
// on its own beside the read that runs it.
export { patientGuardiansStatement } from '../records/guardians';
export {
  patientByIdStatement,
  patientOverviewStatement,
  patientsCountStatement,
  patientsPageStatement,
  type Statement,
} from '../records/patients';
export {
  patientActivityTimelineCountStatement,
  patientActivityTimelineStatement,
  patientClinicalHistoryStatement,
  patientLastAssessmentStatement,
  patientSessionsStatement,
  scheduledSessionsStatement,
  sessionsCountStatement,
  sessionsPageStatement,
} from '../records/visits';
