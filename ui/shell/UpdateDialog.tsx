// Stand-in until the update dialog is built: names the dialog so the start-up check can be shown working.
import { Modal } from '@mantine/core';
import type { UpdateInfo } from './updater';
export function UpdateDialog({ update, onDismiss }: { update: UpdateInfo; onDismiss: () => void }) { return <Modal opened onClose={onDismiss} title="UpdateDialog" data-testid="stand-in-update-dialog">{update.version}</Modal>; }
