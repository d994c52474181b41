// The data store's public surface: screens and the other interface parts read and write the
// practice's records only through what is exported here (a lint rule keeps it so). Behind it:
// common/ (time, local dates, ids), tables/ (each table's definition), store/ (the connection,
// the open-once gate, the set-up), records/ (one module per kind of record), backup/ and sync/.
//
// Every function here that reaches the database is one action of the window (store/actions.ts):
// a write runs whole, in one transaction, after everything the window asked before it; a read
// runs after the writes asked before it. The modules behind the surface call one another
// directly, never through it.
import * as activities from './records/activities';
import * as backdatedVisit from './records/backdatedVisit';
import * as backupImport from './backup/import';
import * as chosenBackup from './backup/chosenBackup';
import * as catalogue from './records/catalogue';
import * as db from './store/db';
import * as exchange from './sync/exchange';
import * as factoryReset from './store/factoryReset';
import * as guardians from './records/guardians';
import * as patients from './records/patients';
import * as patientWithGuardians from './records/patientWithGuardians';
import * as pediatric from './records/pediatric';
import * as projections from './records/projections';
import * as serviceDetails from './records/serviceDetails';
import * as serviceEntry from './records/serviceEntry';
import * as settings from './records/settings';
import * as suggestions from './records/suggestions';
import * as visitServices from './records/visitServices';
import * as visits from './records/visits';
import { oneAction, oneRead, runsAlone } from './store/actions';

export { initDatabase, skipSetUpOfMarkedFile } from './store/db';
export const tryWritingAgain = oneAction(db.tryWritingAgain);
export {
  currentStorageProblem,
  onStorageProblemChange,
  type StorageProblem,
} from './store/storageProblem';
export { takePreMigrationBackupFailure } from './store/preMigrationBackup';
export { getDeviceId } from './store/device';
export { setCurrentActor } from './records/actor';
export { registerWriteHook } from './records/writeHook';

export const getSetting = oneRead(settings.getSetting);
export const getAllSettings = oneRead(settings.getAllSettings);
export const setSetting = oneAction(settings.setSetting);
export const setSettings = oneAction(settings.setSettings);
export const deleteSetting = oneAction(settings.deleteSetting);

export type { ActivityEvent, EntityType, EventType } from './records/activities';
export const recordActivity = oneAction(activities.recordActivity);
export const rebuildProjectionForEntity = oneAction(projections.rebuildProjectionForEntity);
export const rebuildProjections = oneAction(projections.rebuildProjections);
export { APP_VERSION } from './common/appVersion';
export type * from './tables/rows';

export { TEXT_START_LENGTH, type TextStart } from './records/textStart';

export { PLACEHOLDER_PREFIX, isPlaceholderPersonalNumber } from './records/patients';
export type {
  Patient,
  PatientInput,
  PatientChanges,
  PatientSearchHit,
  PatientLongField,
  PatientOverview,
} from './records/patients';
export const addPatient = oneAction(patients.addPatient);
export const updatePatient = oneAction(patients.updatePatient);
export const deletePatient = oneAction(patients.deletePatient);
export const getPatientById = oneRead(patients.getPatientById);
export const getPatientOverview = oneRead(patients.getPatientOverview);
export const getAllPatients = oneRead(patients.getAllPatients);
export const getPatientsCount = oneRead(patients.getPatientsCount);
export const getPatientsPage = oneRead(patients.getPatientsPage);
export const getPatientByPersonalNumber = oneRead(patients.getPatientByPersonalNumber);
export const getPatientByPhone = oneRead(patients.getPatientByPhone);
export const searchPatients = oneRead(patients.searchPatients);
export const nextPlaceholderPersonalNumber = oneRead(patients.nextPlaceholderPersonalNumber);

export { NO_GUARDIAN_CHANGES, type Guardian, type GuardianChanges, type GuardianInput } from './records/guardians';
export const getPatientGuardians = oneRead(guardians.getPatientGuardians);
export const addGuardian = oneAction(guardians.addGuardian);
export const updateGuardian = oneAction(guardians.updateGuardian);
export const deleteGuardian = oneAction(guardians.deleteGuardian);
export type { RegisteredPatient } from './records/patientWithGuardians';
export const registerPatientWithGuardians = oneAction(patientWithGuardians.registerPatientWithGuardians);
export const updatePatientWithGuardians = oneAction(patientWithGuardians.updatePatientWithGuardians);

export type { SessionInput, SessionScheduling, Session, ClinicalHistoryEntry, ActivityEntry } from './records/visits';
export const createSession = oneAction(visits.createSession);
export const startSession = oneAction(visits.startSession);
export const endSession = oneAction(visits.endSession);
export const cancelSession = oneAction(visits.cancelSession);
export const getOrStartSessionForPatient = oneAction(visits.getOrStartSessionForPatient);
export const startBackdatedVisit = oneAction(backdatedVisit.startBackdatedVisit);
export const getSessionById = oneRead(visits.getSessionById);
export const getOpenSessionForPatient = oneRead(visits.getOpenSessionForPatient);
export const getScheduledSessions = oneRead(visits.getScheduledSessions);
export const getTodaySessions = oneRead(visits.getTodaySessions);
export const getUpcomingSessions = oneRead(visits.getUpcomingSessions);
export const getUpcomingSessionsCount = oneRead(visits.getUpcomingSessionsCount);
export const getPatientSessions = oneRead(visits.getPatientSessions);
export const getPatientClinicalHistory = oneRead(visits.getPatientClinicalHistory);
export const getPatientLastAssessment = oneRead(visits.getPatientLastAssessment);
export const getPatientActivityTimeline = oneRead(visits.getPatientActivityTimeline);
export const getPatientActivityTimelineCount = oneRead(visits.getPatientActivityTimelineCount);
export const getSessionsCount = oneRead(visits.getSessionsCount);
export const getSessionsPage = oneRead(visits.getSessionsPage);
export {
  registerCalendarFunctions,
  type CalendarFunctions,
  type CalendarLoader,
  type SessionCalendarInput,
  registerEventLinkReporter,
} from './records/calendarSeam';

export type { SessionService, SessionServiceInput, SessionServiceUpdate, ReportRow } from './records/visitServices';
export const addSessionService = oneAction(visitServices.addSessionService);
export const updateSessionService = oneAction(visitServices.updateSessionService);
export const deleteSessionService = oneAction(visitServices.deleteSessionService);
export const getSessionServices = oneRead(visitServices.getSessionServices);
export const getSessionServiceById = oneRead(visitServices.getSessionServiceById);
export const getSessionServicePatientContext = oneRead(visitServices.getSessionServicePatientContext);
export const getSessionServiceEditedAt = oneRead(visitServices.getSessionServiceEditedAt);
export const getSessionCharges = oneRead(visitServices.getSessionCharges);
export const getSessionServicesBetween = oneRead(visitServices.getSessionServicesBetween);

export type {
  ConsultationValue,
  ConsultationFindings,
  PediatricValue,
  PediatricFindings,
  VaccineGiven,
} from './records/serviceDetails';
export const upsertGeneralService = oneAction(serviceDetails.upsertGeneralService);
export const upsertGeneralConsultation = oneAction(serviceDetails.upsertGeneralConsultation);
export const upsertPediatricConsultation = oneAction(serviceDetails.upsertPediatricConsultation);
export const getGeneralService = oneRead(serviceDetails.getGeneralService);
export const getGeneralConsultation = oneRead(serviceDetails.getGeneralConsultation);
export const getPediatricConsultation = oneRead(serviceDetails.getPediatricConsultation);
export type { ServiceEntry } from './records/serviceEntry';
export const finalizeServiceEntry = oneAction(serviceEntry.finalizeServiceEntry);
export const saveServiceEntryDraft = oneAction(serviceEntry.saveServiceEntryDraft);
export const saveServiceEntryEdit = oneAction(serviceEntry.saveServiceEntryEdit);

export type { TextSuggestion } from './records/suggestions';
export const getTextSuggestions = oneRead(suggestions.getTextSuggestions);
export const recordTermUsage = oneAction(suggestions.recordTermUsage);
export const indexFieldText = oneAction(suggestions.indexFieldText);

export type { Service } from './records/catalogue';
export const getServices = oneRead(catalogue.getServices);
export const addService = oneAction(catalogue.addService);
export const updateService = oneAction(catalogue.updateService);
export const deleteService = oneAction(catalogue.deleteService);

export type { GrowthMeasurement, Vaccination, VaccineScheduleDose } from './records/pediatric';
export const getPatientGrowthMeasurements = oneRead(pediatric.getPatientGrowthMeasurements);
export const addVaccination = oneAction(pediatric.addVaccination);
export const recordVaccinesGiven = oneAction(pediatric.recordVaccinesGiven);
export const getPatientVaccinations = oneRead(pediatric.getPatientVaccinations);
export const getVaccineSchedule = oneRead(pediatric.getVaccineSchedule);
export const addVaccineScheduleDose = oneAction(pediatric.addVaccineScheduleDose);
export const updateVaccineScheduleDose = oneAction(pediatric.updateVaccineScheduleDose);
export const renameVaccineScheduleGroup = oneAction(pediatric.renameVaccineScheduleGroup);
export const deleteVaccineScheduleDose = oneAction(pediatric.deleteVaccineScheduleDose);
export const deleteVaccineScheduleGroup = oneAction(pediatric.deleteVaccineScheduleGroup);

export {
  todayLocalDate,
  localMidnightIso,
  localDateOf,
  localDateTimeOf,
  parseLocalDateTime,
} from './common/localDates';
export { now, nowIso, parseInstant, toIsoInstant } from './common/time';
export { CONSULTATION_FIELDS } from './tables/generalConsultationService';
export { measurementNumber } from './records/measurementNumber';
export {
  BACKUP_VERSION,
  BACKUP_TABLES,
  InvalidBackupError,
  readBackupText,
  type BackupFile,
  type BackupData,
  type BackupRow,
  type BackupTable,
} from './backup/format';
export { BACKUP_MIGRATIONS, type BackupMigration } from './backup/upgrade';
// The export takes its own turn for its snapshot (backup/export.ts); the import and the reset run
// alone, keeping their own transactions or none.
export { exportAllData, saveBackupFile, backupFileName, backupText } from './backup/export';
export { downloadBlob, DOWNLOAD_RELEASE_DELAY_MS } from './backup/download';
export type { ImportProgress, ImportCancelToken, ImportResult } from './backup/import';
export const importAllData = runsAlone(backupImport.importAllData);
// A chosen file is read and checked by a worker, which reaches no database; its import runs alone.
export { checkBackupFile, type BackupFileCheck, type BackupFileReading, type CheckedBackupFile } from './backup/chosenBackup';
export type { BackupSummary } from './backup/streamedCheck';
export const importBackupFile = runsAlone(chosenBackup.importBackupFile);
export const resetDatabase = runsAlone(factoryReset.resetDatabase);

export const getUnsyncedPatients = oneRead(exchange.getUnsyncedPatients);
export const getUnsyncedServices = oneRead(exchange.getUnsyncedServices);
export const getUnsyncedSessions = oneRead(exchange.getUnsyncedSessions);
export const getUnsyncedSessionServices = oneRead(exchange.getUnsyncedSessionServices);
export const getUnsyncedActivities = oneRead(exchange.getUnsyncedActivities);
export const markPatientSynced = oneAction(exchange.markPatientSynced);
export const markServiceSynced = oneAction(exchange.markServiceSynced);
export const markSessionSynced = oneAction(exchange.markSessionSynced);
export const markSessionServiceSynced = oneAction(exchange.markSessionServiceSynced);
export const markActivitySynced = oneAction(exchange.markActivitySynced);
export const upsertPatientFromSync = oneAction(exchange.upsertPatientFromSync);
export const upsertServiceFromSync = oneAction(exchange.upsertServiceFromSync);
export const upsertSessionFromSync = oneAction(exchange.upsertSessionFromSync);
export const upsertSessionServiceFromSync = oneAction(exchange.upsertSessionServiceFromSync);
export const upsertActivityFromSync = oneAction(exchange.upsertActivityFromSync);
