// Rows of the tables as the SQL service gives them back, derived from the tables' definitions:
// keyed by column name, integers and reals as numbers, NULL as null wherever a file can hold it.
// The records the data operations hand to the screens are built from these in their own modules.
import type {
  activitiesTable,
  generalConsultationServiceTable,
  generalServiceTable,
  patientGuardiansTable,
  patientsTable,
  pediatricConsultationServiceTable,
  pediatricVaccinationsTable,
  pediatricVaccineScheduleTable,
  RowOf,
  servicesTable,
  sessionServicesTable,
  sessionsTable,
  settingsTable,
  textSuggestionsTable,
  usersTable,
} from './index';

export type PatientRow = RowOf<typeof patientsTable>;
export type SettingRow = RowOf<typeof settingsTable>;
export type ServiceRow = RowOf<typeof servicesTable>;
export type UserRow = RowOf<typeof usersTable>;
export type TextSuggestionRow = RowOf<typeof textSuggestionsTable>;
export type SessionRow = RowOf<typeof sessionsTable>;
export type SessionServiceRow = RowOf<typeof sessionServicesTable>;
export type PediatricVaccinationRow = RowOf<typeof pediatricVaccinationsTable>;
export type PediatricVaccineScheduleRow = RowOf<typeof pediatricVaccineScheduleTable>;
export type PatientGuardianRow = RowOf<typeof patientGuardiansTable>;
export type GeneralServiceRow = RowOf<typeof generalServiceTable>;
export type GeneralConsultationServiceRow = RowOf<typeof generalConsultationServiceTable>;
export type PediatricConsultationServiceRow = RowOf<typeof pediatricConsultationServiceTable>;
export type ActivityRow = RowOf<typeof activitiesTable>;

