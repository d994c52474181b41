// A test window whose host answers the Google commands as a test scripts them (a value, or an
// Error whose message is the host's rejection text), with the Google module loaded in it.
import type { SqlHost } from '../../testSupport/sqlHost';
import { openWindow, type WindowOptions } from '../../data/testing/window';

export type GoogleAnswers = Record<string, unknown | ((args: unknown) => unknown)>;

export const CALENDAR = 'https://www.googleapis.com/auth/calendar.events';
export const DRIVE = 'https://www.googleapis.com/auth/drive.file';

export function account(...scopes: string[]) {
  return { email: 'dr@example.com', scopes: ['openid', 'email', ...scopes] };
}

export async function googleWindow(
  host: SqlHost,
  answers: GoogleAnswers = {},
  settings: Record<string, string> = {},
  options: Pick<WindowOptions, 'failQuery'> = {},
) {
  const window = await openWindow(host, {
    ...options,
    answerCommand: (name, args) => {
      if (!name.startsWith('google_')) return undefined;
      if (!(name in answers)) return Promise.reject(`no answer scripted for ${name}`);
      const scripted = answers[name];
      const answer = typeof scripted === 'function' ? (scripted as (args: unknown) => unknown)(args) : scripted;
      return answer instanceof Error ? Promise.reject(answer.message) : Promise.resolve(answer);
    },
  });
  for (const [key, value] of Object.entries(settings)) await window.settings.setSetting(key, value);
  const { googleModule } = await import('../googleModule');
  const googleCalls = () => window.hostCalls.filter((call) => call.name.startsWith('google_'));
  return { window, google: googleModule, googleCalls };
}
