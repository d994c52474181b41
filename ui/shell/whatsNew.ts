/** The version the what's-new panel announces: the first two parts of the application version. */
export function announcedVersion(appVersion: string): string {
  return appVersion.split('.').slice(0, 2).join('.');
}

export const WHATS_NEW_VERSION = announcedVersion(__APP_VERSION__);

export const WHATS_NEW_DISMISSED_SETTING = 'whats_new_dismissed_version';

export const WHATS_NEW_FEATURES: ReadonlyArray<string> = [
  'home.whatsNew.features.googleSignIn',
  'home.whatsNew.features.calendarSync',
  'home.whatsNew.features.driveBackup',
  'home.whatsNew.features.mapsLocation',
];
