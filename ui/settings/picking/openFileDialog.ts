// The host's file-open dialog for one file (not a folder) under one filter. Loaded on the first
// pick, so that windows that never pick a file do not carry it.
import { invoke } from '../../host';

export interface FileFilter {
  /** The name the dialog shows for the filter. */
  name: string;
  /** File-name extensions without the dot. */
  extensions: readonly string[];
}

/** The chosen file's path, or null when the user cancelled. */
export async function openFileDialog(filter: FileFilter): Promise<string | null> {
  const path = await invoke<string | null>('dialog.open', { multiple: false, directory: false, filters: [filter] });
  return typeof path === 'string' ? path : null;
}
