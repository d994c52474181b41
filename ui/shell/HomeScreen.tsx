import { Stack, VisuallyHidden } from '@mantine/core';
import { useEffect, useState } from 'react';
import { getTodaySessions, type Session } from '../data';
import { useTranslation } from '../i18n';
import { SessionListPanel } from '../visits/SessionListPanel';
import { HomeTileGrid, type HomeTile } from './HomeTileGrid';
import { CalendarIcon, PeopleIcon } from '../widgets/icons';
import { WhatsNewPanel } from './WhatsNewPanel';
import { PAGE_START } from '../widgets/pageFocus';

type TileId = 'patients' | 'schedule';

export const HOME_TILE_ACCENTS = {
  patients: { bg: '#eef2ff', fg: '#4f46e5', tile: 'rgba(79,70,229,0.12)' },
  schedule: { bg: '#ecfdf5', fg: '#059669', tile: 'rgba(5,150,105,0.12)' },
} as const;

export interface HomeScreenProps {
  onNavigate: (target: TileId) => void;
  onOpenPatient: (patientId: number) => void;
}

/** The main window's first page: the tiles, the what's-new panel and today's appointments. */
export function HomeScreen({ onNavigate, onOpenPatient }: HomeScreenProps) {
  const { t, i18n } = useTranslation();
  const [sessions, setSessions] = useState<Session[]>([]);

  useEffect(() => {
    let current = true;
    getTodaySessions().then(
      (today) => {
        if (current) setSessions(today);
      },
      (error: unknown) => {
        console.warn("[home] could not load today's appointments:", error);
      },
    );
    return () => {
      current = false;
    };
  }, []);

  const tiles: HomeTile<TileId>[] = [
    { id: 'patients', icon: <PeopleIcon size={24} />, title: t('home.patients.title'), accent: HOME_TILE_ACCENTS.patients },
    { id: 'schedule', icon: <CalendarIcon size={24} />, title: t('home.schedule.title'), accent: HOME_TILE_ACCENTS.schedule },
  ];

  const statusLabel = (code: string) => {
    const key = `sessions.status.${code}`;
    return i18n.exists(key) ? t(key) : t('home.status.scheduled');
  };

  return (
    <Stack h="100%" p={24} gap={20} style={{ overflowY: 'auto' }} role="region" aria-label={t('nav.home')} {...PAGE_START} data-testid="home-screen">
      {/* The page's heading, which its look leaves to the highlighted item of the navigation. */}
      <VisuallyHidden component="h1">{t('nav.home')}</VisuallyHidden>
      <HomeTileGrid items={tiles} onSelect={onNavigate} />
      <WhatsNewPanel />
      <SessionListPanel
        title={t('home.today.title')}
        emptyLabel={t('home.today.empty')}
        sessions={sessions}
        statusLabel={statusLabel}
        endedAtLabel={(time) => t('sessions.endedAt', { time })}
        onSessionClick={(session) => onOpenPatient(session.patientId)}
      />
    </Stack>
  );
}
