// The title row of a visit: back, the patient's name (opening the patient), the visit's status,
// its phone with its start and end in the webview's default locale, and the screen's actions.
import { Badge, Button, Group, Stack, Text } from '@mantine/core';
import type { ReactNode } from 'react';
import type { Session } from '../data';
import { useTranslation } from '../i18n';
import { localDateTimeLabel } from '../visitTimes/visitInstants';
import { ArrowLeftIcon, OpenLinkIcon } from '../widgets/icons';
import { PAGE_START } from '../widgets/pageFocus';

export interface VisitHeaderProps {
  session: Session;
  onBack: () => void;
  onOpenSubject: (patientId: number) => void;
  actions: ReactNode;
}

/** "cancelled", else "ended" once the visit has an end, else its status. */
export function visitStatusKey(session: Pick<Session, 'status' | 'endedAt'>): string {
  if (session.status === 'cancelled') return 'cancelled';
  return session.endedAt ? 'ended' : session.status;
}

export function VisitHeader({ session, onBack, onOpenSubject, actions }: VisitHeaderProps) {
  const { t } = useTranslation();
  const started = localDateTimeLabel(session.startedAt);
  const ended = localDateTimeLabel(session.endedAt);
  const times: string[] = [];
  if (session.phone) times.push(session.phone);
  if (session.phone && started) times.push('·');
  if (started) times.push(t('sessions.startedAt', { time: started }));
  if (ended) times.push('·', t('sessions.endedAt', { time: ended }));

  return (
    <Group justify="space-between" align="center" mb={16} gap={12} data-testid="visit-header">
      <Group gap={12} wrap="nowrap" style={{ minWidth: 0 }}>
        <Button variant="subtle" leftSection={<ArrowLeftIcon size={16} />} onClick={onBack} style={{ flexShrink: 0 }} data-testid="visit-back">
          {t('common.back')}
        </Button>
        <Stack gap={0} style={{ minWidth: 0 }}>
          {/* The page's start is the heading around the name, not the name's button: a second
              Enter after the one that opened the visit must not leave it for the record. */}
          <Group gap={8} wrap="nowrap" role="heading" aria-level={1} {...PAGE_START}>
            <Button
              variant="subtle"
              size="lg"
              px={0}
              h="auto"
              onClick={() => onOpenSubject(session.patientId)}
              rightSection={<OpenLinkIcon size={14} />}
              styles={{ section: { marginInlineStart: 4 }, label: { whiteSpace: 'normal', textAlign: 'start' } }}
              data-testid="visit-patient"
            >
              <Text component="span" fz={28} fw={700} style={{ cursor: 'pointer' }}>
                {session.patientName}
              </Text>
            </Button>
            <Badge variant="light" tt="none" color={session.endedAt ? 'blue' : 'green'} style={{ flexShrink: 0 }} data-testid="visit-status">
              {t(`sessions.status.${visitStatusKey(session)}`)}
            </Badge>
          </Group>
          <Group gap={8} data-testid="visit-times">
            {times.map((text, index) => (
              <Text key={index} fz={12} c="#616161">
                {text}
              </Text>
            ))}
          </Group>
        </Stack>
      </Group>
      <Group gap={8} ml="auto">
        {actions}
      </Group>
    </Group>
  );
}
