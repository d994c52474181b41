// A screen reader's view of the program: the accessibility tree of one of its windows as AT-SPI
// gives it (atspi_tree.py, with Debian's pyatspi), read on the accessibility bus of a program
// started with `screenReader`. One reader process answers every read of a test.
import { spawn, type ChildProcess } from 'node:child_process';
import { createInterface, type Interface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import type { RunningProgram } from './launch-app';

/** One node as a screen reader meets it, in reading order; `depth` 0 is the window. */
export interface ReadNode {
  depth: number;
  role: string;
  name: string;
  description: string;
  states: string[];
  level?: number;
}

export interface ScreenReader {
  /** The nodes in sight of the program's window whose title begins with `title`. */
  read(title: string): Promise<ReadNode[]>;
  stop(): Promise<void>;
}

const script = fileURLToPath(new URL('./atspi_tree.py', import.meta.url));
// Debian's Python, which has Debian's pyatspi, whatever other Python comes first on the path.
const python = '/usr/bin/python3';

/** Starts the reader on the session bus of `program`. */
export function startScreenReader(program: RunningProgram): ScreenReader {
  const child: ChildProcess = spawn(python, [script], { env: program.env, stdio: ['pipe', 'pipe', 'inherit'] });
  const lines: Interface = createInterface({ input: child.stdout! });
  const waiting: Array<(line: string) => void> = [];
  lines.on('line', (line) => waiting.shift()?.(line));
  // A reader that ended answers every read still waiting, and every later one, with its end.
  const ended = JSON.stringify({ error: 'the reader ended' });
  child.once('exit', () => waiting.splice(0).forEach((answer) => answer(ended)));
  return {
    read(title) {
      return new Promise((resolve, reject) => {
        if (child.exitCode !== null || child.signalCode !== null) return reject(new Error('the screen reader ended'));
        waiting.push((line) => {
          const answer = JSON.parse(line) as { nodes?: ReadNode[]; error?: string };
          if (answer.nodes) resolve(answer.nodes);
          else reject(new Error(`the screen reader cannot read: ${answer.error}`));
        });
        child.stdin!.write(`${program.process.pid} ${title}\n`);
      });
    },
    async stop() {
      if (child.exitCode !== null || child.signalCode !== null) return;
      const gone = new Promise((resolve) => child.once('exit', resolve));
      child.stdin!.end();
      await gone;
    },
  };
}
