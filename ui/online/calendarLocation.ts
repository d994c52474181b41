// The place a calendar event names: the clinic's name, address and city as the clinic details
// hold them, and the confirmed map location's coordinates when one is stored.
import { getSetting } from '../data';
import { getClinicLocation } from './mapsClient';

/** The present, non-empty texts of name, address and city joined by ", " (or the confirmed
 *  location's address when none is), then ", " and "lat,lng" in shortest form when a location is
 *  stored; null when there is nothing to name. */
export async function calendarLocationText(): Promise<string | null> {
  const parts = await Promise.all(['clinic_name', 'address', 'city'].map((key) => getSetting(key)));
  const present = parts.filter((part): part is string => typeof part === 'string' && part !== '');
  const joined = present.length > 0 ? present.join(', ') : null;
  const location = await getClinicLocation();
  if (location === null) return joined;
  return `${joined ?? location.formattedAddress}, ${String(location.lat)},${String(location.lng)}`;
}
