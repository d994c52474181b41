import { Button, Group, Loader, Modal, Stack, Text } from '@mantine/core';
import { useState } from 'react';
import { useTranslation } from '../i18n';
import { trackEvent } from './api/analytics';
import { downloadPercent, installUpdate, isMajorUpdate, type UpdateInfo, type UpdateProgress } from './updater';

type Phase = 'confirm' | 'downloading' | 'error';

export interface UpdateDialogProps {
  update: UpdateInfo;
  /** The user puts the update off; it is offered again at the next start. */
  onDismiss: () => void;
}

/** Offers an update, downloads and installs it with its progress, and restarts into it. A major
 *  update cannot be put off, except after it failed to install: the practice must not be locked
 *  out of its records by an update that cannot be installed. */
export function UpdateDialog({ update, onDismiss }: UpdateDialogProps) {
  const { t } = useTranslation();
  const [phase, setPhase] = useState<Phase>('confirm');
  const [progress, setProgress] = useState<UpdateProgress>({ downloaded: 0, total: null });

  const mandatory = isMajorUpdate(update.currentVersion, update.version);
  const dismissable = !mandatory && phase !== 'downloading';
  const offersLater = dismissable || (mandatory && phase === 'error');
  const percent = downloadPercent(progress);
  const version = update.version;

  const install = () => {
    setPhase('downloading');
    void trackEvent('update_started', { version, major: mandatory ? 1 : 0 });
    installUpdate(update, setProgress).then(
      () => {
        void trackEvent('update_completed', { version });
      },
      (error: unknown) => {
        console.error('[updater] install failed:', error);
        void trackEvent('update_failed', { version });
        setPhase('error');
      },
    );
  };

  return (
    <Modal.Root
      opened
      onClose={() => {
        if (dismissable) onDismiss();
      }}
      closeOnClickOutside={!mandatory}
      size={420}
      centered
    >
      <Modal.Overlay />
      <Modal.Content data-testid="update-dialog">
        <Modal.Header>
          <Modal.Title fw={600}>{t('update.title')}</Modal.Title>
        </Modal.Header>
        <Modal.Body>
          {phase === 'confirm' && (
            <Stack gap={8}>
              <Text>{t('update.body', { version })}</Text>
              {mandatory && (
                <Text fz={12} c="dimmed">
                  {t('update.mandatoryNote')}
                </Text>
              )}
            </Stack>
          )}
          {phase === 'downloading' && (
            <Stack align="center" gap={16} py={16}>
              <Loader size="lg" />
              <Text data-testid="update-progress">
                {percent === null ? t('update.downloading') : t('update.downloadingPct', { pct: percent })}
              </Text>
            </Stack>
          )}
          {phase === 'error' && <Text c="red.7">{t('update.failed')}</Text>}
          {phase !== 'downloading' && (
            <Group justify="flex-end" gap={8} mt="md">
              {offersLater && (
                <Button variant="default" onClick={onDismiss} data-testid="update-later">
                  {t('update.later')}
                </Button>
              )}
              <Button onClick={install} data-testid="update-install">
                {phase === 'error' ? t('update.retry') : t('update.updateNow')}
              </Button>
            </Group>
          )}
        </Modal.Body>
      </Modal.Content>
    </Modal.Root>
  );
}
