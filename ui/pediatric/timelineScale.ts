// The timeline strip's geometry: 16 px per month of age, room for half a marker and 8 px before
// birth, and at least up to the last checkup at 18 years.
import { CHECKUP_AGES } from './checkupAges';

export const PX_PER_MONTH = 16;
const LEFT_MARGIN = 19;
export const MARKER_SIZE = 22;
/** How far a count badge reaches beyond its marker's right and bottom edges. */
export const BADGE_OVERHANG = 6;
export const BADGE_DROP = 4;
/** How far the lower lane of a row lies below its upper lane: far enough that a marker there
 *  clears its neighbours of the upper lane, 16 px to either side, and their badges. */
export const LANE_DROP = 20;
/** The top edges of the checkup and vaccine rows of markers (their upper lanes). */
export const ROW_TOP = { checkup: 0, vaccine: MARKER_SIZE + LANE_DROP + 6 } as const;
/** Both rows with their lower lanes and badges, then room for the present-age label. */
export const STRIP_HEIGHT = ROW_TOP.vaccine + LANE_DROP + MARKER_SIZE + BADGE_DROP + 12;

/** The x position of an age in months from the strip's left edge. */
export function timelineX(ageMonths: number): number {
  return ageMonths * PX_PER_MONTH + LEFT_MARGIN;
}

/** Up to the last checkup age, or six months past the present age when the child is older. */
export function timelineWidth(presentAgeMonths: number): number {
  return timelineX(Math.max(CHECKUP_AGES[CHECKUP_AGES.length - 1], presentAgeMonths + 6));
}
