// The two Google scopes the online features need, and the tests of a connection's granted scopes.
import type { GoogleAccountStatus } from './googleAccount';

export const CALENDAR_SCOPE = 'https://www.googleapis.com/auth/calendar.events';
export const DRIVE_SCOPE = 'https://www.googleapis.com/auth/drive.file';

/** True when the account is connected and its scopes hold the Calendar events scope as one item. */
export function hasCalendarScope(status: GoogleAccountStatus | null): boolean {
  return status !== null && status.scopes.includes(CALENDAR_SCOPE);
}

/** True when the account is connected and its scopes hold the Drive per-file scope as one item. */
export function hasDriveScope(status: GoogleAccountStatus | null): boolean {
  return status !== null && status.scopes.includes(DRIVE_SCOPE);
}
