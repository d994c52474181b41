// Stand-in until the consent dialog is built: names the dialog so the shell's order of start-up
// dialogs can be shown working; closing it stores nothing, as closing the real one without a choice.
import { Modal } from '@mantine/core';
export interface ConsentDialogProps { clinicName: string; email: string; phone: string; onClose: () => void }
export function ConsentDialog({ onClose }: ConsentDialogProps) { return <Modal opened onClose={onClose} title="ConsentDialog" data-testid="stand-in-consent-dialog">ConsentDialog</Modal>; }
