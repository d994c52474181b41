// A stand-in for the host's downloads written from a page's pieces (ui/host's beginDownload): what
// a test window hands over, kept as the host would write it, with the outcome the host would give.
import type { DownloadWriter } from '../../host';

export interface WrittenFile {
  /** The name the download was begun with, and the one it ended under. */
  begunAs: string;
  endedAs: string | null;
  /** The bytes the host would have written, as text. */
  text: string;
  /** The texts handed over, in order, and how many were on their way at once at most. */
  pieces: string[];
  mostInFlight: number;
  aborted: boolean;
}

export interface FakeDownloads {
  files: WrittenFile[];
  /** With a number, pieces past that many characters in all are refused, as a full disk would. */
  roomFor: number | null;
  begin(name: string): Promise<DownloadWriter>;
}

export function fakeDownloads(): FakeDownloads {
  const downloads: FakeDownloads = {
    files: [],
    roomFor: null,
    async begin(name) {
      const file: WrittenFile = { begunAs: name, endedAs: null, text: '', pieces: [], mostInFlight: 0, aborted: false };
      downloads.files.push(file);
      let failed = false;
      let inFlight = 0;
      const step = async (write: () => void): Promise<boolean> => {
        inFlight += 1;
        file.mostInFlight = Math.max(file.mostInFlight, inFlight);
        await new Promise((resolve) => setTimeout(resolve, 0));
        inFlight -= 1;
        if (!failed) write();
        return !failed;
      };
      return {
        append: (text) =>
          step(() => {
            file.pieces.push(text);
            if (downloads.roomFor !== null && file.text.length + text.length > downloads.roomFor) failed = true;
            else file.text += text;
          }),
        overwrite: (offset, text) =>
          step(() => {
            file.pieces.push(text);
            if (offset + text.length > file.text.length) failed = true;
            else file.text = file.text.slice(0, offset) + text + file.text.slice(offset + text.length);
          }),
        async finish(endedAs) {
          file.endedAs = endedAs;
          return failed
            ? { suggestedName: endedAs, saved: false, file: endedAs, folder: '/home/Downloads', reason: 'no-space', error: 'no room' }
            : { suggestedName: endedAs, saved: true, file: endedAs, folder: '/home/Downloads' };
        },
        async abort() {
          file.aborted = true;
        },
      };
    },
  };
  return downloads;
}
