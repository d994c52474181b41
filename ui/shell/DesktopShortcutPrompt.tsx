import { Button, Group, Modal, Text } from '@mantine/core';
import { useRef, useState } from 'react';
import { useTranslation } from '../i18n';
import { tellWriteFailed } from '../widgets/tellUser';
import { createDesktopShortcut } from './desktopShortcut';

/** Offers once to put a shortcut to the application on the Desktop. `onDismiss` is called once,
 *  when a shortcut was made or the user declines; a failed creation is told and leaves the prompt
 *  open, to try again or to skip. */
export function DesktopShortcutPrompt({ onDismiss }: { onDismiss: () => void }) {
  const { t } = useTranslation();
  const [busy, setBusy] = useState(false);
  const done = useRef(false);

  const finish = () => {
    if (done.current) return;
    done.current = true;
    onDismiss();
  };

  const create = async () => {
    setBusy(true);
    try {
      await createDesktopShortcut();
    } catch (error) {
      tellWriteFailed('shortcut', 'shortcutPrompt.createFailed', error);
      setBusy(false);
      return;
    }
    setBusy(false);
    finish();
  };

  return (
    <Modal
      opened
      onClose={() => {
        if (!busy) finish();
      }}
      title={t('shortcutPrompt.title')}
      size={360}
      centered
      withCloseButton={false}
      data-testid="shortcut-prompt"
    >
      <Text fz={14}>{t('shortcutPrompt.body')}</Text>
      <Group justify="flex-end" gap={8} mt="md">
        <Button variant="default" disabled={busy} onClick={finish} data-testid="shortcut-skip">
          {t('shortcutPrompt.skip')}
        </Button>
        <Button loading={busy} disabled={busy} onClick={() => void create()} data-testid="shortcut-create">
          {t('shortcutPrompt.create')}
        </Button>
      </Group>
    </Modal>
  );
}
