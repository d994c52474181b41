// The timeline strip's geometry: 16 px per month of age, room for half a marker and 8 px before
// birth, and at least up to the last checkup at 18 years.
import { CHECKUP_AGES } from './checkupAges';

export const PX_PER_MONTH = 16;
const LEFT_MARGIN = 19;
export const STRIP_HEIGHT = 90;
export const MARKER_SIZE = 22;
/** The top edges of the checkup and vaccine rows of markers. */
export const ROW_TOP = { checkup: 0, vaccine: MARKER_SIZE + 10 } as const;

/** The x position of an age in months from the strip's left edge. */
export function timelineX(ageMonths: number): number {
  return ageMonths * PX_PER_MONTH + LEFT_MARGIN;
}

/** Up to the last checkup age, or six months past the present age when the child is older. */
export function timelineWidth(presentAgeMonths: number): number {
  return timelineX(Math.max(CHECKUP_AGES[CHECKUP_AGES.length - 1], presentAgeMonths + 6));
}
