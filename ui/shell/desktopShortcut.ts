// The host's making of a shortcut to the program on the Desktop.
import { invoke } from '../host';

/** Puts a shortcut to the program on the Desktop; rejects with the host's error text. */
export function createDesktopShortcut(): Promise<void> {
  return invoke<void>('create_desktop_shortcut');
}
