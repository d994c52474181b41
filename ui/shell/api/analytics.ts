// The one way usage events leave the interface. The events form a closed set: each has a fixed
// list of properties with fixed kinds of value, so nothing typed by a user (and so no patient
// data) can ride along with an event. Sending never fails towards the caller and is never waited
// for.
import { invoke } from '../../host';
import type { PageId } from './pages';

type Flag = 0 | 1;

/** Every event the interface sends, with its own properties (none: `undefined`). */
export interface AnalyticsEvents {
  app_started: undefined;
  screen_view: { name: PageId };
  update_available: { version: string };
  update_started: { version: string; major: Flag };
  update_completed: { version: string };
  update_failed: { version: string };
  patient_registered: undefined;
  session_scheduled: undefined;
  session_scheduled_after_registration: undefined;
  session_finished_manually: undefined;
  onboarding_completed: { language: 'sq' | 'en'; clinic: Flag; doctor: Flag; logo: Flag; google: Flag };
}

export type AnalyticsEventName = keyof AnalyticsEvents;

/** The properties merged into every event of this window. */
export interface AnalyticsDefaults {
  deviceId?: string;
}

type PropsArgument<N extends AnalyticsEventName> = AnalyticsEvents[N] extends undefined
  ? []
  : [props: AnalyticsEvents[N]];

// The same closed set at run time: a property that an event does not declare is never sent, even
// from a caller that went around the types.
const EVENT_PROPERTIES: { readonly [N in AnalyticsEventName]: ReadonlyArray<string> } = {
  app_started: [],
  screen_view: ['name'],
  update_available: ['version'],
  update_started: ['version', 'major'],
  update_completed: ['version'],
  update_failed: ['version'],
  patient_registered: [],
  session_scheduled: [],
  session_scheduled_after_registration: [],
  session_finished_manually: [],
  onboarding_completed: ['language', 'clinic', 'doctor', 'logo', 'google'],
};

let defaults: AnalyticsDefaults = {};

/** Merges `props` into the default properties: a name already present takes the new value. */
export function setAnalyticsDefaults(props: AnalyticsDefaults): void {
  defaults = { ...defaults, ...props };
}

function ownProperties(name: AnalyticsEventName, props: unknown): Record<string, string | number> {
  const allowed = EVENT_PROPERTIES[name];
  const own: Record<string, string | number> = {};
  if (typeof props !== 'object' || props === null) return own;
  for (const [key, value] of Object.entries(props)) {
    if (allowed.includes(key) && (typeof value === 'string' || typeof value === 'number')) own[key] = value;
  }
  return own;
}

/** Sends one event with the defaults as they are now, overlaid by the event's own properties. */
export async function trackEvent<N extends AnalyticsEventName>(name: N, ...args: PropsArgument<N>): Promise<void> {
  if (!Object.hasOwn(EVENT_PROPERTIES, name)) {
    console.warn('[analytics] track failed:', name, 'is not an event of this application');
    return;
  }
  const props = { ...defaults, ...ownProperties(name, args[0]) };
  try {
    await invoke('analytics.track_event', { name, props });
  } catch (error) {
    console.warn('[analytics] track failed:', name, error);
  }
}

/** Sends `screen_view` for a page of the main window. */
export function trackScreen(page: PageId): Promise<void> {
  return trackEvent('screen_view', { name: page });
}
