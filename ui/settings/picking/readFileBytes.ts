// The whole content of a file the user chose, read by the host. The bridge hands the raw reply
// over as an ArrayBuffer; the host's error text (a missing file, a folder, a pipe) passes as it is.
import { invoke } from '../../host';

export async function readFileBytes(path: string): Promise<Uint8Array> {
  return new Uint8Array(await invoke<ArrayBuffer>('read_file_bytes', { path }));
}
