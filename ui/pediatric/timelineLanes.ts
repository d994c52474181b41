// Which of its row's two lanes each marker of the timeline sits in. Markers of neighbouring
// months stand closer than a marker and its badge are wide, so such a marker drops to the lower
// lane: it keeps its place on the age axis and no longer covers its neighbour nor is covered by
// the neighbour's badge.
import type { TimelineCluster } from './clusterTimelineEvents';
import { BADGE_OVERHANG, MARKER_SIZE, timelineX } from './timelineScale';

export type TimelineLane = 0 | 1;

/** The lane of each cluster by key: a cluster whose marker, with its badge, would reach the
 *  previous marker of its row takes the other lane than that one; every other takes the upper. */
export function timelineLanes(clusters: readonly TimelineCluster[]): Map<string, TimelineLane> {
  const lanes = new Map<string, TimelineLane>();
  const previous = new Map<string, { x: number; lane: TimelineLane }>();
  for (const cluster of clusters) {
    const x = timelineX(cluster.ageMonths);
    const before = previous.get(cluster.kind);
    const crowded = before !== undefined && x - before.x < MARKER_SIZE + BADGE_OVERHANG;
    const lane: TimelineLane = crowded && before.lane === 0 ? 1 : 0;
    lanes.set(cluster.key, lane);
    previous.set(cluster.kind, { x, lane });
  }
  return lanes;
}
