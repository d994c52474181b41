// Stand-in until the desktop-shortcut prompt is built: names the dialog so the start-up order can be shown working.
import { Modal } from '@mantine/core';
export function DesktopShortcutPrompt({ onDismiss }: { onDismiss: () => void }) { return <Modal opened onClose={onDismiss} title="DesktopShortcutPrompt" data-testid="stand-in-shortcut-prompt">DesktopShortcutPrompt</Modal>; }
