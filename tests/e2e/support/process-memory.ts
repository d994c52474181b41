// The memory of the program's processes, read from /proc, for the tests and benchmarks that
// measure it: the tree below the program's process with each one's name, the program itself (the
// host), its web processes and its network process, and a process's sizes. A peak is measured
// from a reset (clear_refs) to the present size, so that what one operation adds is read on its
// own.
import { readFileSync, readdirSync, writeFileSync } from 'node:fs';

export interface ProcessEntry {
  pid: number;
  name: string;
  /** Clock ticks from the boot to the process's start (field 22 of /proc/<pid>/stat). */
  started: number;
}

/** Process names are cut to 15 characters. */
export const WEB_PROCESS_NAME = 'WebKitWebProces';
export const NETWORK_PROCESS_NAME = 'WebKitNetworkPr';

function startTicks(pid: number): number {
  const stat = readFileSync(`/proc/${pid}/stat`, 'utf8');
  // The name (field 2) is in parentheses and may hold spaces; the fields after it are plain.
  return Number(stat.slice(stat.lastIndexOf(')') + 2).split(' ')[19]);
}

/** The process `root` and every process below it, parents before their children. */
export function processTree(root: number): ProcessEntry[] {
  const children = new Map<number, number[]>();
  const entries = new Map<number, ProcessEntry>();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const pid = Number(entry);
      const status = readFileSync(`/proc/${entry}/status`, 'utf8');
      const parent = Number(/^PPid:\s+(\d+)$/m.exec(status)?.[1]);
      entries.set(pid, { pid, name: /^Name:\s+(.*)$/m.exec(status)?.[1] ?? '', started: startTicks(pid) });
      children.set(parent, [...(children.get(parent) ?? []), pid]);
    } catch {
      // the process ended meanwhile
    }
  }
  const found: ProcessEntry[] = [];
  const visit = (pid: number) => {
    found.push(entries.get(pid) ?? { pid, name: '', started: 0 });
    for (const child of children.get(pid) ?? []) visit(child);
  };
  visit(root);
  return found;
}

/** The web processes below the program, oldest first. */
export function webProcesses(root: number): ProcessEntry[] {
  return processTree(root)
    .filter(({ name }) => name === WEB_PROCESS_NAME)
    .sort((a, b) => a.started - b.started);
}

/** A field of /proc/<pid>/status given in kB ("VmRSS", "VmHWM"), in bytes. */
export const statusOf = (pid: number, field: string) =>
  Number(new RegExp(`^${field}:\\s+(\\d+) kB`, 'm').exec(readFileSync(`/proc/${pid}/status`, 'utf8'))?.[1] ?? 0) * 1024;

/** The proportional set size (each shared page counted in part), in bytes. */
export const pssOf = (pid: number) =>
  Number(/^Pss:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))?.[1] ?? 0) * 1024;

/** The pages the process alone has written (its private dirty pages), in bytes: its own heaps and
 *  data. Unlike the PSS (and the private clean pages of its libraries), not moved by other
 *  programs that map the same libraries. */
export const privateDirtyOf = (pid: number) =>
  Number(/^Private_Dirty:\s+(\d+) kB/m.exec(readFileSync(`/proc/${pid}/smaps_rollup`, 'utf8'))?.[1] ?? 0) * 1024;

export const mib = (bytes: number) => bytes / 1024 / 1024;

export interface ProgramProcess {
  pid: number;
  role: 'host' | 'web' | 'network';
}

/** The program's process and the web and network processes below it. */
export function programProcesses(root: number): ProgramProcess[] {
  const roles = new Map<string, ProgramProcess['role']>([
    [WEB_PROCESS_NAME, 'web'],
    [NETWORK_PROCESS_NAME, 'network'],
  ]);
  return processTree(root).flatMap(({ pid, name }): ProgramProcess[] => {
    if (pid === root) return [{ pid, role: 'host' }];
    const role = roles.get(name);
    return role ? [{ pid, role }] : [];
  });
}

/** Resets each process's peak to its present size; answers those sizes. */
export function resetPeaks(processes: readonly ProgramProcess[]): Map<number, number> {
  const sizes = new Map<number, number>();
  for (const { pid } of processes) {
    writeFileSync(`/proc/${pid}/clear_refs`, '5');
    sizes.set(pid, statusOf(pid, 'VmRSS'));
  }
  return sizes;
}

export interface Peak extends ProgramProcess {
  /** The peak resident size since the reset, above the size at the reset. */
  above: number;
}

/** Each process's peak since `resetPeaks`, above the size it had then. */
export function peaksSince(processes: readonly ProgramProcess[], before: Map<number, number>): Peak[] {
  return processes.map((process) => ({ ...process, above: statusOf(process.pid, 'VmHWM') - (before.get(process.pid) ?? 0) }));
}

export const megabytes = (bytes: number) => `${(bytes / 1024 / 1024).toFixed(1)} MB`;

/** "host 12.0 MB (0.1× the file), web 1234 …": for a benchmark's or a test's print. */
export function describePeaks(peaks: readonly Peak[], fileSize: number): string {
  return peaks.map(({ role, pid, above }) => `${role} ${pid} ${megabytes(above)} (${(above / fileSize).toFixed(2)}× the file)`).join(', ');
}
