// One marker of the timeline: a circle in its status colours with a checkup or a dose icon, a
// count badge when it stands for several entries, and a tooltip that is also its accessible name.
import { Stack, Text, Tooltip } from '@mantine/core';
import { useTranslation } from '../i18n';
import type { TimelineCluster } from './clusterTimelineEvents';
import { TIMELINE_COLORS } from './timelineColors';
import { timelineTooltipLines } from './timelineEntryLabel';
import { CalendarCheckIcon, SyringeIcon } from './timelineIcons';
import type { TimelineLane } from './timelineLanes';
import { BADGE_DROP, BADGE_OVERHANG, LANE_DROP, MARKER_SIZE, ROW_TOP } from './timelineScale';

export interface TimelineMarkerProps {
  cluster: TimelineCluster;
  /** The centre of the marker from the strip's left edge, in px. */
  x: number;
  /** The upper or the lower lane of the marker's row. */
  lane: TimelineLane;
}

const BADGE_STYLE = {
  position: 'absolute',
  right: -BADGE_OVERHANG,
  bottom: -BADGE_DROP,
  minWidth: 16,
  height: 16,
  padding: '0 3px',
  boxSizing: 'border-box',
  borderRadius: 8,
  background: '#242424',
  color: '#ffffff',
  fontSize: 9,
  fontWeight: 700,
  lineHeight: 1,
  border: '1.5px solid #ffffff',
  boxShadow: '0 0 2px rgba(0,0,0,0.12), 0 2px 4px rgba(0,0,0,0.14)',
  display: 'flex',
  alignItems: 'center',
  justifyContent: 'center',
  zIndex: 1,
} as const;

export function TimelineMarker({ cluster, x, lane }: TimelineMarkerProps) {
  const { t } = useTranslation();
  const lines = timelineTooltipLines(cluster, t);
  const colors = TIMELINE_COLORS[cluster.status];
  const MarkerIcon = cluster.kind === 'checkup' ? CalendarCheckIcon : SyringeIcon;
  return (
    <Tooltip
      withinPortal
      label={
        <Stack gap={2}>
          {lines.map((line, i) => (
            <Text key={i} fz={12} fw={i === 0 ? 600 : undefined} c="inherit">
              {line}
            </Text>
          ))}
        </Stack>
      }
    >
      <div
        role="img"
        aria-label={lines.join('\n')}
        data-testid="timeline-marker"
        data-key={cluster.key}
        data-status={cluster.status}
        data-lane={lane}
        style={{
          position: 'absolute',
          left: x - MARKER_SIZE / 2,
          top: ROW_TOP[cluster.kind] + lane * LANE_DROP,
          width: MARKER_SIZE,
          height: MARKER_SIZE,
          boxSizing: 'border-box',
          borderRadius: '50%',
          border: '1px solid #ffffff',
          background: colors.background,
          display: 'flex',
          alignItems: 'center',
          justifyContent: 'center',
          cursor: 'default',
        }}
      >
        <MarkerIcon size={13} color={colors.icon} />
        {cluster.entries.length > 1 && (
          <span style={BADGE_STYLE} data-testid="timeline-marker-badge">
            ×{cluster.entries.length}
          </span>
        )}
      </div>
    </Tooltip>
  );
}
