// Every table of the database, each defined in a file of its own.
import { activitiesTable } from './activities';
import type { TableDefinition } from './column';
import { generalConsultationServiceTable } from './generalConsultationService';
import { generalServiceTable } from './generalService';
import { patientGuardiansTable } from './patientGuardians';
import { patientsTable } from './patients';
import { pediatricConsultationServiceTable } from './pediatricConsultationService';
import { pediatricVaccinationsTable } from './pediatricVaccinations';
import { pediatricVaccineScheduleTable } from './pediatricVaccineSchedule';
import { servicesTable } from './services';
import { sessionServicesTable } from './sessionServices';
import { sessionsTable } from './sessions';
import { settingsTable } from './settings';
import { textSuggestionsTable } from './textSuggestions';
import { usersTable } from './users';

const DEFINED = [
  patientsTable,
  settingsTable,
  servicesTable,
  usersTable,
  textSuggestionsTable,
  sessionsTable,
  sessionServicesTable,
  pediatricVaccinationsTable,
  pediatricVaccineScheduleTable,
  patientGuardiansTable,
  generalServiceTable,
  generalConsultationServiceTable,
  pediatricConsultationServiceTable,
  activitiesTable,
] as const satisfies readonly TableDefinition[];

export type TableName = (typeof DEFINED)[number]['name'];

export type Table = TableDefinition & { readonly name: TableName };

/** Every table, in the order the set-up creates them. */
export const TABLES: readonly Table[] = DEFINED;

const BY_NAME = new Map<string, Table>(TABLES.map((table) => [table.name, table]));

export function tableDefinition(name: TableName): Table {
  return BY_NAME.get(name)!;
}

export {
  activitiesTable,
  generalConsultationServiceTable,
  generalServiceTable,
  patientGuardiansTable,
  patientsTable,
  pediatricConsultationServiceTable,
  pediatricVaccinationsTable,
  pediatricVaccineScheduleTable,
  servicesTable,
  sessionServicesTable,
  sessionsTable,
  settingsTable,
  textSuggestionsTable,
  usersTable,
};
export * from './column';
