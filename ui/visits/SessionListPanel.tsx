// Stand-in until the visit list panel is built: a plain list of the given visits, so the home
// screen can show today's appointments with their status texts.
import { Box, Text, UnstyledButton } from '@mantine/core';
import type { Session } from '../data';

export interface SessionListPanelProps {
  title: string;
  emptyLabel: string;
  sessions: Session[];
  statusLabel: (code: string) => string;
  endedAtLabel: (time: string) => string;
  onSessionClick: (session: Session) => void;
}

function localTime(instant: string): string {
  const date = new Date(/Z$|[+-]\d\d:\d\d$/.test(instant) ? instant : `${instant.replace(' ', 'T')}Z`);
  return `${String(date.getHours()).padStart(2, '0')}:${String(date.getMinutes()).padStart(2, '0')}`;
}

export function SessionListPanel({ title, emptyLabel, sessions, statusLabel, endedAtLabel, onSessionClick }: SessionListPanelProps) {
  return (
    <Box data-testid="session-list-panel">
      <Text fz={12} fw={600} tt="uppercase">{title}</Text>
      {sessions.length === 0 && <Text c="dimmed">{emptyLabel}</Text>}
      {sessions.map((session) => (
        <UnstyledButton key={session.id} display="block" data-testid="session-row" onClick={() => onSessionClick(session)}>
          {session.scheduledAt ? `${session.scheduledAt.slice(11, 16)} · ` : ''}{session.patientName}
          {session.endedAt ? ` · ${endedAtLabel(localTime(session.endedAt))}` : ''}
          {' '}<span data-testid="session-status">{statusLabel(session.endedAt ? 'ended' : session.status)}</span>
        </UnstyledButton>
      ))}
    </Box>
  );
}
