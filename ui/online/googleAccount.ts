// The Google connection as the host keeps it: the interface sees the e-mail address and the granted
// scopes, never a token. Each function is its host command; a failure rejects with the host's text.
import { invoke } from '../host';

// How the host begins the text of a failure of the desktop's secret store itself: not running,
// locked, or refusing the entry.
const SECRET_STORE_FAILURE = 'secret store unavailable: ';

/** Whether a command failed because the desktop's secret store could not be used. */
export function isSecretStoreFailure(error: unknown): boolean {
  const text = error instanceof Error ? error.message : String(error);
  return text.startsWith(SECRET_STORE_FAILURE);
}

export interface GoogleAccountStatus {
  email: string;
  scopes: string[];
}

/** The connected account, or null when none is connected. */
export function googleAccountStatus(): Promise<GoogleAccountStatus | null> {
  return invoke<GoogleAccountStatus | null>('google_account_status');
}

/** Signs in in the browser (asking for every scope again) and answers the new connection. */
export function googleLogin(): Promise<GoogleAccountStatus> {
  return invoke<GoogleAccountStatus>('google_start_login');
}

/** Forgets the connection on this computer; the Google settings stay as they are. */
export async function googleLogout(): Promise<void> {
  await invoke<null>('google_logout');
}
