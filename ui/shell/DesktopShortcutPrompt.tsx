import { Button, Group, Modal, Text } from '@mantine/core';
import { useTranslation } from '../i18n';
import { tellWriteFailed } from '../widgets/tellUser';
import { useOneClickAction } from '../widgets/useOneClickAction';
import { createDesktopShortcut } from './desktopShortcut';

/** Offers once to put a shortcut to the application on the Desktop. `onDismiss` is called once,
 *  when a shortcut was made or the user declines; a failed creation is told and leaves the prompt
 *  open, to try again or to skip. From a click on Create until the prompt has gone, both buttons
 *  are held. */
export function DesktopShortcutPrompt({ onDismiss }: { onDismiss: () => void }) {
  const { t } = useTranslation();
  const creating = useOneClickAction();
  const dismissing = useOneClickAction();
  const busy = creating.busy || dismissing.busy;

  const finish = () => void dismissing.run(async () => onDismiss());

  const create = () =>
    void creating.run(
      async () => {
        await createDesktopShortcut();
        finish();
      },
      (error) => tellWriteFailed('shortcut', 'shortcutPrompt.createFailed', error),
    );

  return (
    <Modal
      opened
      onClose={() => {
        if (!creating.busy) finish();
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
        <Button loading={creating.busy} disabled={busy} onClick={create} data-testid="shortcut-create">
          {t('shortcutPrompt.create')}
        </Button>
      </Group>
    </Modal>
  );
}
