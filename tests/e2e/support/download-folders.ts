// Download folders that refuse a file: a small file system that fills up, and one that cannot be
// written to at all (a read-only mount, since permission bits do not stop root). Both are tmpfs
// mounts, which need the right to mount; `canMount` tells whether this run has it. The program
// reads its download folder from user-dirs.dirs at each download, so a test can move it.
import { execFileSync } from 'node:child_process';
import { mkdirSync, mkdtempSync, rmdirSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';

function mount(folder: string, options: string): void {
  execFileSync('mount', ['-t', 'tmpfs', '-o', options, 'tmpfs', folder], { stdio: 'pipe' });
}

/** Whether this run may mount a tmpfs (tried once, on a folder of its own). */
export const canMount: boolean = (() => {
  const probe = mkdtempSync(path.join(tmpdir(), 'sanvelora-mount-probe-'));
  try {
    mount(probe, 'size=16k');
    execFileSync('umount', [probe], { stdio: 'pipe' });
    return true;
  } catch {
    return false;
  } finally {
    rmdirSync(probe);
  }
})();

export interface MountedFolder {
  folder: string;
  unmount(): void;
}

/** A new folder `name` in `parent` holding a tmpfs of `sizeKiB`, read-only when asked. */
export function mountedFolder(parent: string, name: string, sizeKiB: number, readOnly = false): MountedFolder {
  const folder = path.join(parent, name);
  mkdirSync(folder, { recursive: true });
  mount(folder, `${readOnly ? 'ro,' : ''}size=${sizeKiB}k,mode=0755`);
  return {
    folder,
    unmount() {
      execFileSync('umount', [folder], { stdio: 'pipe' });
      rmdirSync(folder);
    },
  };
}

/** Makes `folder` the download folder of the program whose home is `home`. */
export function pointDownloadsAt(home: string, folder: string): void {
  writeFileSync(path.join(home, '.config', 'user-dirs.dirs'), `XDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_DOWNLOAD_DIR="${folder}"\n`);
}
