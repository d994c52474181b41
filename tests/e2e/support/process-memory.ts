// The memory of the program's processes, read from /proc: the program itself (the host), its web
// processes and its network process. A peak is measured from a reset (clear_refs) to the present
// size, so that what one operation adds is read on its own.
import { readdirSync, readFileSync, writeFileSync } from 'node:fs';

export interface ProgramProcess {
  pid: number;
  /** "host", "web" or "network". */
  role: 'host' | 'web' | 'network';
}

function statusField(pid: number, field: string): number {
  const status = readFileSync(`/proc/${pid}/status`, 'utf8');
  return Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(status)?.[1] ?? 0) * 1024;
}

/** The program's process and the web and network processes below it (names are cut to 15
 *  characters: "WebKitWebProces", "WebKitNetworkPr"). */
export function programProcesses(root: number): ProgramProcess[] {
  const children = new Map<number, number[]>();
  const names = new Map<number, string>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const status = readFileSync(`/proc/${entry}/status`, 'utf8');
      const parent = Number(/^PPid:\s+(\d+)$/m.exec(status)?.[1]);
      names.set(Number(entry), /^Name:\s+(.*)$/m.exec(status)?.[1] ?? '');
      children.set(parent, [...(children.get(parent) ?? []), Number(entry)]);
    } catch {
      // the process ended meanwhile
    }
  }
  const found: ProgramProcess[] = [{ pid: root, role: 'host' }];
  const visit = (pid: number) => {
    for (const child of children.get(pid) ?? []) {
      const name = names.get(child) ?? '';
      if (name.startsWith('WebKitWebProces')) found.push({ pid: child, role: 'web' });
      else if (name.startsWith('WebKitNetworkPr')) found.push({ pid: child, role: 'network' });
      visit(child);
    }
  };
  visit(root);
  return found;
}

/** Resets each process's peak to its present size; answers those sizes. */
export function resetPeaks(processes: readonly ProgramProcess[]): Map<number, number> {
  const sizes = new Map<number, number>();
  for (const { pid } of processes) {
    writeFileSync(`/proc/${pid}/clear_refs`, '5');
    sizes.set(pid, statusField(pid, 'VmRSS'));
  }
  return sizes;
}

export interface Peak extends ProgramProcess {
  /** The peak resident size since the reset, above the size at the reset. */
  above: number;
}

/** Each process's peak since `resetPeaks`, above the size it had then. */
export function peaksSince(processes: readonly ProgramProcess[], before: Map<number, number>): Peak[] {
  return processes.map((process) => ({ ...process, above: statusField(process.pid, 'VmHWM') - (before.get(process.pid) ?? 0) }));
}

export const megabytes = (bytes: number) => `${(bytes / 1024 / 1024).toFixed(1)} MB`;

/** "host 12.0 MB (0.1× the file), web 1234 …": for a benchmark's or a test's print. */
export function describePeaks(peaks: readonly Peak[], fileSize: number): string {
  return peaks.map(({ role, pid, above }) => `${role} ${pid} ${megabytes(above)} (${(above / fileSize).toFixed(2)}× the file)`).join(', ');
}
