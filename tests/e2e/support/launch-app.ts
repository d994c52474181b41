// Starts the real program for an end-to-end test, in a home of its own, and connects an unmodified
// selenium-webdriver client to its WebDriver automation server.
import { spawn, type ChildProcess } from 'node:child_process';
import { mkdir, mkdtemp, rm, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import { Builder, type WebDriver } from 'selenium-webdriver';
import { inject } from 'vitest';
import { freePort, getStatus } from './plain-http';
import { absentBusAddress, startKeyringBus, type KeyringBus } from './session-bus';

const repo = fileURLToPath(new URL('../../..', import.meta.url));

/** The program under test: SANVELORA_BIN, or the default build's. */
export const programPath = process.env.SANVELORA_BIN ?? path.join(repo, 'build', 'src', 'sanvelora');

/** The same program built with its update manifest and analytics collector on 127.0.0.1. */
export const loopbackProgramPath =
  process.env.SANVELORA_LOOPBACK_BIN ?? path.join(repo, 'build', 'src', 'sanvelora_loopback');

/** Where the loopback build looks for its update manifest and sends its analytics batches. */
export const loopbackUpdatePort = 47791;
export const loopbackAnalyticsPort = 47792;
/** Where the loopback build finds Google's OAuth and API endpoints. */
export const loopbackGooglePort = 47793;

/** The application's data folder below XDG_DATA_HOME. */
const appIdentifier = 'com.tolmark.sanvelora';

export interface StartOptions {
  /** The program to start; default `programPath`. */
  program?: string;
  /** Extra environment for the program; a value of undefined removes the variable. */
  env?: Record<string, string | undefined>;
  /**
   * The port the server is expected on. Unless `env` sets the port variable itself, the port
   * variable is set to this port. Default: a free port.
   */
  port?: number;
  /** Files placed in the temporary home before the start, by path relative to it; a function
   *  is given the home's path. */
  files?: HomeFiles | ((home: string) => HomeFiles);
  /** A private session bus with an unlocked keyring for the program (see session-bus.ts).
   *  Without it the program's bus address leads nowhere. */
  keyring?: boolean;
  /** The program's session bus (a keyring bus) with the accessibility bus of a running screen
   *  reader, and the program's accessibility bridge on. */
  screenReader?: boolean;
}

export type HomeFiles = Record<string, { content: string; mode?: number }>;

/** What a default program put in place by `recordingHtmlOpener` wrote: one address a line. */
export const OPENED_RECORD = 'opened.txt';

/** A desktop entry that appends the address it is given to `OPENED_RECORD` in the home, made the
 *  default program for HTML files by a mimeapps.list in XDG_CONFIG_HOME. */
export function recordingHtmlOpener(home: string): HomeFiles {
  const script = path.join(home, 'record-opened.sh');
  return {
    'record-opened.sh': { content: `#!/bin/sh\nprintf '%s\\n' "$1" >> '${path.join(home, OPENED_RECORD)}'\n`, mode: 0o755 },
    '.local/share/applications/record-opened.desktop': {
      content: `[Desktop Entry]\nType=Application\nName=Recorder\nExec=${script} %u\nMimeType=text/html;\n`,
    },
    '.config/mimeapps.list': { content: '[Default Applications]\ntext/html=record-opened.desktop\n' },
  };
}

export interface RunningProgram {
  process: ChildProcess;
  /** The port where the server is expected. */
  port: number;
  /** The temporary home (HOME), removed by stop(). */
  home: string;
  /** Where the program keeps patients.db: $XDG_DATA_HOME/<identifier> (not created here). */
  dataDir: string;
  /** The environment the program runs with. */
  env: NodeJS.ProcessEnv;
  /** All the program wrote to its standard output and error streams so far. */
  output(): string;
  /** Whether the process is still running. */
  running(): boolean;
  /** Waits until the server answers /status with ready: true. */
  waitUntilReady(timeoutMs?: number): Promise<void>;
  /** Ends the program and everything it started, and removes the temporary home. */
  stop(): Promise<void>;
}

export interface LaunchedApp extends RunningProgram {
  driver: WebDriver;
}

/** The display the program runs on: DISPLAY, or the run's own Xvfb. */
export function display(): string {
  return process.env.DISPLAY || inject('display');
}

async function makeHome(): Promise<{ home: string; env: NodeJS.ProcessEnv }> {
  const home = await mkdtemp(path.join(tmpdir(), 'sanvelora-e2e-'));
  const data = path.join(home, '.local', 'share');
  const config = path.join(home, '.config');
  const cache = path.join(home, '.cache');
  const runtime = path.join(home, '.runtime');
  for (const dir of [data, config, cache, path.join(home, 'Desktop'), path.join(home, 'Downloads')]) {
    await mkdir(dir, { recursive: true });
  }
  await mkdir(runtime, { mode: 0o700 });
  await writeFile(
    path.join(config, 'user-dirs.dirs'),
    'XDG_DESKTOP_DIR="$HOME/Desktop"\nXDG_DOWNLOAD_DIR="$HOME/Downloads"\n',
  );
  return {
    home,
    env: {
      HOME: home,
      XDG_DATA_HOME: data,
      XDG_CONFIG_HOME: config,
      XDG_CACHE_HOME: cache,
      XDG_RUNTIME_DIR: runtime,
    },
  };
}

// The programs started by this test file, for the report of a failed test.
const started: Array<{ executable: string; output: () => string }> = [];

/** The output of each program this test file started, in the order they were started. */
export function startedOutputs(): Array<{ executable: string; output: string }> {
  return started.map(({ executable, output }) => ({ executable, output: output() }));
}

/** Starts the program without waiting for anything. */
export async function startProgram(options: StartOptions = {}): Promise<RunningProgram> {
  const port = options.port ?? (await freePort());
  const { home, env: homeEnv } = await makeHome();
  const files = typeof options.files === 'function' ? options.files(home) : (options.files ?? {});
  for (const [relative, { content, mode }] of Object.entries(files)) {
    const file = path.join(home, relative);
    await mkdir(path.dirname(file), { recursive: true });
    await writeFile(file, content, mode === undefined ? undefined : { mode });
  }
  let keyring: KeyringBus | undefined;
  if (options.keyring || options.screenReader) {
    keyring = await startKeyringBus({ ...process.env, ...homeEnv }, homeEnv.XDG_RUNTIME_DIR!, options.screenReader);
  }
  const env: NodeJS.ProcessEnv = {};
  for (const [key, value] of Object.entries(process.env)) {
    if (key.startsWith('SANVELORA_') || key.startsWith('XDG_')) continue;
    env[key] = value;
  }
  Object.assign(env, homeEnv, {
    DISPLAY: display(),
    GDK_BACKEND: 'x11',
    NO_AT_BRIDGE: options.screenReader ? '0' : '1',
    GSETTINGS_BACKEND: 'memory',
    // Less memory per window; the pages look the same.
    WEBKIT_DISABLE_COMPOSITING_MODE: '1',
    SANVELORA_WEBDRIVER_PORT: String(port),
    // The pages' console messages join the program's output.
    SANVELORA_PAGE_CONSOLE: '1',
    DBUS_SESSION_BUS_ADDRESS: keyring?.address ?? absentBusAddress(homeEnv.XDG_RUNTIME_DIR!),
  });
  for (const [key, value] of Object.entries(options.env ?? {})) {
    if (value === undefined) delete env[key];
    else env[key] = value;
  }

  // A process group of its own, so that stop() ends the web processes with the program.
  const executable = options.program ?? programPath;
  const child = spawn(executable, [], { env, cwd: home, detached: true, stdio: ['ignore', 'pipe', 'pipe'] });
  let output = '';
  child.stdout?.on('data', (chunk: Buffer) => (output += chunk.toString()));
  child.stderr?.on('data', (chunk: Buffer) => (output += chunk.toString()));
  started.push({ executable, output: () => output });
  const exited = new Promise<void>((resolve) =>
    child.once('exit', (code, signal) => {
      // Said in its output, so that a report of a failed test shows how a program that died ended.
      output += `\n[the program ended: ${signal === null ? `exit code ${code}` : `signal ${signal}`}]\n`;
      resolve();
    }),
  );
  await new Promise<void>((resolve, reject) => {
    child.once('spawn', () => resolve());
    child.once('error', (e) => reject(new Error(`cannot start ${executable}: ${e.message}`)));
  }).catch(async (e) => {
    await keyring?.stop();
    throw e;
  });

  const running = () => child.exitCode === null && child.signalCode === null;
  const program: RunningProgram = {
    process: child,
    port,
    home,
    dataDir: path.join(homeEnv.XDG_DATA_HOME!, appIdentifier),
    env,
    output: () => output,
    running,
    async waitUntilReady(timeoutMs = 60_000) {
      const deadline = Date.now() + timeoutMs;
      let last = 'no answer';
      while (Date.now() < deadline) {
        if (!running()) throw new Error(`the program ended before its server was ready:\n${output}`);
        try {
          const status = await getStatus(port);
          if (status.ready) return;
          last = status.message;
        } catch (e) {
          last = String(e);
        }
        await new Promise((r) => setTimeout(r, 100));
      }
      throw new Error(`the server on port ${port} was not ready within ${timeoutMs} ms (${last}):\n${output}`);
    },
    async stop() {
      if (running() && child.pid !== undefined) {
        try {
          process.kill(-child.pid, 'SIGTERM');
        } catch {
          /* already gone */
        }
        const ended = await Promise.race([exited.then(() => true), new Promise((r) => setTimeout(() => r(false), 5000))]);
        if (!ended) {
          try {
            process.kill(-child.pid, 'SIGKILL');
          } catch {
            /* already gone */
          }
          await exited;
        }
      }
      await keyring?.stop();
      await rm(home, { recursive: true, force: true });
    },
  };
  return program;
}

/** Starts the program and waits for its server. A start the X server turned away (a virtual
 *  display can refuse a connection while it resets itself) is tried once more; any other early
 *  end is the program's own and is reported. */
export async function startReady(options: StartOptions): Promise<RunningProgram> {
  for (let attempt = 1; ; attempt++) {
    const program = await startProgram(options);
    try {
      await program.waitUntilReady();
      return program;
    } catch (e) {
      await program.stop();
      if (attempt === 1 && !program.running() && program.output().includes('opening the display failed')) {
        console.warn(`the display turned the program away; starting it once more:\n${program.output()}`);
        await new Promise((r) => setTimeout(r, 500));
        continue;
      }
      throw e;
    }
  }
}

/** Starts the program, waits for its server, and opens a WebDriver session on it. */
export async function launchApp(options: StartOptions = {}): Promise<LaunchedApp> {
  const program = await startReady(options);
  try {
    const driver = await new Builder()
      .usingServer(`http://127.0.0.1:${program.port}`)
      // The tests read the page while the program's own message boxes are open (they do not
      // hold up the page); the page's own dialogs are handled as the W3C standard has it.
      .withCapabilities({ browserName: 'sanvelora', 'sanvelora:commandsBesideProgramBoxes': true })
      .build();
    return {
      ...program,
      driver,
      async stop() {
        try {
          await driver.quit();
        } catch {
          /* the program may have ended already */
        }
        await program.stop();
      },
    };
  } catch (e) {
    await program.stop();
    throw e;
  }
}
