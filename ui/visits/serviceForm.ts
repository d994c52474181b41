// The entries of the service dialog: how they are filled from a catalogue entry (or the defaults
// of a new one) and what a submission hands back.
import type { Service } from '../data';
import { priceFromText } from './priceFromText';
import { DEFAULT_SERVICE_COLOR, DEFAULT_SERVICE_ICON } from './serviceIcons';

/** What the service dialog hands back, a catalogue entry without its id: the name trimmed and
 *  never empty, the price a number. */
export type ServiceFormValues = Omit<Service, 'id'>;

/** The lengths offered, in minutes, in the drop-down's order. */
export const SERVICE_DURATION_OPTIONS = [5, 10, 15, 20, 25, 30, 45, 60, 90, 120] as const;

export const DEFAULT_SERVICE_DURATION = 15;

/** The dialog's entries as edited: the price is the entry's text. */
export interface ServiceDraft {
  name: string;
  icon: string;
  color: string;
  priceText: string;
  durationMinutes: number;
  captureKind: string;
}

/** The entries for a service, or for a new one. An icon or colour outside the sets is kept as it
 *  is (only a missing or empty one takes the default); a price of 0 leaves the entry empty; a
 *  length that is not a positive number opens as 15 minutes. */
export function draftFromService(service: Service | null): ServiceDraft {
  const minutes = Number(service?.durationMinutes);
  const price = Number(service?.price ?? 0);
  return {
    name: service?.name ?? '',
    icon: service?.icon || DEFAULT_SERVICE_ICON,
    color: service?.color || DEFAULT_SERVICE_COLOR,
    priceText: Number.isFinite(price) && price !== 0 ? String(price) : '',
    durationMinutes: Number.isFinite(minutes) && minutes > 0 ? minutes : DEFAULT_SERVICE_DURATION,
    captureKind: service?.captureKind || 'simple',
  };
}

/** The values a submission hands on, or null when the name is blank or the price text is
 *  refused. An empty price is 0; otherwise it takes a decimal comma or a point and at most two
 *  decimals, and is never negative. */
export function submittedValues(draft: ServiceDraft): ServiceFormValues | null {
  const name = draft.name.trim();
  const price = priceFromText(draft.priceText);
  if (name === '' || price === null) return null;
  return {
    name,
    icon: draft.icon,
    color: draft.color,
    price,
    durationMinutes: draft.durationMinutes,
    captureKind: draft.captureKind,
  };
}

/** The drop-down's lengths: the ten choices, and a kept length outside them in its place. */
export function durationChoices(current: number): number[] {
  const choices: number[] = [...SERVICE_DURATION_OPTIONS];
  if (!choices.includes(current)) choices.push(current);
  return choices.sort((a, b) => a - b);
}
