// The host's file-open dialog for one file (not a folder) under one filter: its path, or the file
// itself to be read in pieces. Loaded on the first pick, so that windows that never pick a file do
// not carry it.
import { invoke } from '../../host';
import { type ChosenFile, readChosenFile } from '../../host/chosenFiles';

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

/** The chosen file as the page reads it through the host, in pieces and from a worker if need
 *  be (ui/host/chosenFiles.ts), or null when the user cancelled. */
export async function chooseFile(filter: FileFilter): Promise<ChosenFile | null> {
  const answer = await invoke<unknown>('dialog.open', { multiple: false, directory: false, filters: [filter], chosenFile: true });
  if (answer === null) return null;
  const file = readChosenFile(answer);
  if (!file) throw new Error('the file dialog gave no readable file');
  return file;
}
