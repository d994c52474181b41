// The data store's public surface: screens and the other interface parts read and write the
// practice's records only through what is exported here (a lint rule keeps it so). Behind it:
// common/ (time, local dates, ids), tables/ (each table's definition), store/ (the connection,
// the open-once gate, the set-up), records/ (one module per kind of record), backup/ and sync/.
export { initDatabase, getDb, skipSetUpOfMarkedFile, tryWritingAgain } from './store/db';
export {
  currentStorageProblem,
  onStorageProblemChange,
  type StorageProblem,
} from './store/storageProblem';
export { takePreMigrationBackupFailure } from './store/preMigrationBackup';
export { getDeviceId } from './store/device';
export { setCurrentActor } from './records/actor';
export { registerWriteHook } from './records/writeHook';
export { getSetting, setSetting, deleteSetting, getAllSettings } from './records/settings';
export { recordActivity, type ActivityEvent, type EntityType, type EventType } from './records/activities';
export { rebuildProjectionForEntity, rebuildProjections } from './records/projections';
export { APP_VERSION } from './common/appVersion';
export type * from './tables/rows';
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
} from './records/patients';
export {
  getPatientGuardians,
  addGuardian,
  updateGuardian,
  deleteGuardian,
  type Guardian,
  type GuardianInput,
} from './records/guardians';
export {
  createSession,
  startSession,
  endSession,
  cancelSession,
  getOrStartSessionForPatient,
  type SessionInput,
  type SessionScheduling,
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
} from './records/visits';
export {
  registerCalendarFunctions,
  type CalendarFunctions,
  type CalendarLoader,
  type SessionCalendarInput,
  registerEventLinkReporter,
} from './records/calendarSeam';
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
} from './records/visitServices';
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
} from './records/serviceDetails';
export { getTextSuggestions, recordTermUsage, indexFieldText, type TextSuggestion } from './records/suggestions';
export { getServices, addService, updateService, deleteService, type Service } from './records/catalogue';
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
} from './records/pediatric';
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
export { checkBackupText } from './backup/checkBackupText';
export { exportAllData, saveBackupFile, backupFileName, backupText } from './backup/export';
export { downloadBlob, DOWNLOAD_RELEASE_DELAY_MS } from './backup/download';
export { importAllData, type ImportProgress, type ImportCancelToken, type ImportResult } from './backup/import';
export { resetDatabase } from './store/factoryReset';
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
} from './sync/exchange';
