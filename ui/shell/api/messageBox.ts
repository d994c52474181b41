// The host's message box: unlike the page's own alert, its answer comes once the user has closed
// the box, so that what follows a message waits for it.
import { invoke } from '../../host';

/** Shows `message` in the host's message box; resolves when the box is closed. */
export function showMessageBox(message: string): Promise<void> {
  return invoke<void>('dialog.message', { message });
}
