// The interface's one namespace for everything Google. It keeps no state: the connection lives in
// the host's secret store and the options in the settings table.
import { createCalendarEventForSession, deleteCalendarEvent } from './calendarEvents';
import { runDueDriveBackupIfNeeded, uploadDriveBackup } from './driveBackup';
import { googleAccountStatus, googleLogin, googleLogout } from './googleAccount';
import { CALENDAR_SCOPE, DRIVE_SCOPE, hasCalendarScope, hasDriveScope } from './googleScopes';
import {
  getDriveBackupFrequencyDays,
  getLastDriveBackupAt,
  isCalendarSyncEnabled,
  isDriveBackupEnabled,
  setCalendarSyncEnabled,
  setDriveBackupEnabled,
  setDriveBackupFrequencyDays,
} from './googleSettings';

export type { GoogleAccountStatus } from './googleAccount';

export const googleModule = Object.freeze({
  CALENDAR_SCOPE,
  DRIVE_SCOPE,
  createCalendarEventForSession,
  deleteCalendarEvent,
  getDriveBackupFrequencyDays,
  getLastDriveBackupAt,
  googleAccountStatus,
  googleLogin,
  googleLogout,
  hasCalendarScope,
  hasDriveScope,
  isCalendarSyncEnabled,
  isDriveBackupEnabled,
  runDueDriveBackupIfNeeded,
  setCalendarSyncEnabled,
  setDriveBackupEnabled,
  setDriveBackupFrequencyDays,
  uploadDriveBackup,
});
