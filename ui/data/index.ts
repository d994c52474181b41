// The data store's public surface: screens and the other interface parts read and write the
// practice's records only through what is exported here.
export { initDatabase, getDb, skipSetUpOfMarkedFile } from './db';
export { takePreMigrationBackupFailure } from './preMigrationBackup';
export { getDeviceId } from './device';
export { setCurrentActor } from './actor';
export { registerWriteHook } from './writeHook';
export { getSetting, setSetting, deleteSetting, getAllSettings } from './settings';
export { recordActivity, type ActivityEvent, type EntityType, type EventType } from './activities';
export { rebuildProjectionForEntity, rebuildProjections } from './projections';
export { APP_VERSION } from './appVersion';
export type * from './rows';
export {
  addPatient,
  updatePatient,
  deletePatient,
  getPatientById,
  getAllPatients,
  getPatientsCount,
  getPatientsPage,
  getPatientByPersonalNumber,
  getPatientByPhone,
  searchPatients,
  PLACEHOLDER_PREFIX,
  isPlaceholderPersonalNumber,
  nextPlaceholderPersonalNumber,
  type Patient,
  type PatientInput,
  type PatientChanges,
  type PatientSearchHit,
} from './patients';
export {
  getPatientGuardians,
  addGuardian,
  updateGuardian,
  deleteGuardian,
  type Guardian,
  type GuardianInput,
} from './guardians';
export {
  createSession,
  startSession,
  endSession,
  cancelSession,
  getOrStartSessionForPatient,
  type SessionInput,
  type SessionScheduling,
} from './visits';
export {
  registerCalendarFunctions,
  type CalendarFunctions,
  type CalendarLoader,
  type SessionCalendarInput,
} from './calendarSeam';
export {
  getSessionById,
  getOpenSessionForPatient,
  getScheduledSessions,
  getTodaySessions,
  getUpcomingSessions,
  getUpcomingSessionsCount,
  getPatientSessions,
  getPatientClinicalHistory,
  getPatientActivityTimeline,
  getPatientActivityTimelineCount,
  getSessionsCount,
  getSessionsPage,
  type Session,
  type ClinicalHistoryEntry,
  type ActivityEntry,
} from './visitQueries';
export {
  addSessionService,
  updateSessionService,
  deleteSessionService,
  getSessionServices,
  getSessionServiceById,
  getSessionServicePatientContext,
  getSessionServiceEditedAt,
  getSessionCharges,
  getSessionServicesBetween,
  type SessionService,
  type SessionServiceInput,
  type SessionServiceUpdate,
  type ReportRow,
} from './visitServices';
export {
  upsertGeneralService,
  upsertGeneralConsultation,
  upsertPediatricConsultation,
  getGeneralService,
  getGeneralConsultation,
  getPediatricConsultation,
  type ConsultationValue,
  type ConsultationFindings,
  type PediatricValue,
  type PediatricFindings,
  type VaccineGiven,
} from './serviceDetails';
export { getTextSuggestions, recordTermUsage, indexFieldText, type TextSuggestion } from './suggestions';
export { getServices, addService, updateService, deleteService, type Service } from './catalogue';
export {
  getPatientGrowthMeasurements,
  addVaccination,
  recordVaccinesGiven,
  getPatientVaccinations,
  getVaccineSchedule,
  addVaccineScheduleDose,
  updateVaccineScheduleDose,
  renameVaccineScheduleGroup,
  deleteVaccineScheduleDose,
  deleteVaccineScheduleGroup,
  type GrowthMeasurement,
  type Vaccination,
  type VaccineScheduleDose,
} from './pediatric';
export { todayLocalDate, localMidnightIso, localDateOf, localDateTimeOf, parseLocalDateTime } from './localDates';
export { parseInstant } from './time';
export { measurementNumber } from './measurementNumber';
export {
  BACKUP_VERSION,
  BACKUP_APP_TAG,
  BACKUP_TABLES,
  BackupTooNewError,
  BackupTooOldError,
  InvalidBackupError,
  getBackupVersion,
  isVersionNumber,
  readBackupText,
  type BackupFile,
  type BackupData,
  type BackupRow,
  type BackupTable,
} from './backupFormat';
export { BACKUP_MIGRATIONS, migrateBackup, type BackupMigration } from './backupUpgrade';
export { checkBackupRows } from './backupRowKinds';
export { exportAllData, saveBackupFile, backupFileName, backupText } from './backupExport';
export { downloadBlob } from './backupDownload';
export { importAllData, type ImportProgress, type ImportCancelToken, type ImportResult } from './backupImport';
export { resetDatabase } from './factoryReset';
export {
  getUnsyncedPatients,
  getUnsyncedServices,
  getUnsyncedSessions,
  getUnsyncedSessionServices,
  getUnsyncedActivities,
  markPatientSynced,
  markServiceSynced,
  markSessionSynced,
  markSessionServiceSynced,
  markActivitySynced,
  upsertPatientFromSync,
  upsertServiceFromSync,
  upsertSessionFromSync,
  upsertSessionServiceFromSync,
  upsertActivityFromSync,
} from './sync';
