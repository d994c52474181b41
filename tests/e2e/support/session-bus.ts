// A private D-Bus session bus with an unlocked keyring serving the Secret Service, for tests of
// the program's Google connection, and the `secret-tool` calls that read and write its entry.
// Programs started without it get a bus address where nothing listens, so that nothing starts a
// bus of its own or waits on a keyring prompt.
import { execFile, spawn, type ChildProcess } from 'node:child_process';
import path from 'node:path';
import { promisify } from 'node:util';

const run = promisify(execFile);

/** The session-bus address of a program without a bus: a socket path where nothing listens. */
export function absentBusAddress(runtimeDir: string): string {
  return `unix:path=${path.join(runtimeDir, 'no-session-bus')}`;
}

export interface KeyringBus {
  address: string;
  stop(): Promise<void>;
}

function ended(child: ChildProcess): Promise<void> {
  if (child.exitCode !== null || child.signalCode !== null) return Promise.resolve();
  return new Promise((resolve) => child.once('exit', () => resolve()));
}

async function nameServed(env: NodeJS.ProcessEnv, name: string): Promise<boolean> {
  try {
    const { stdout } = await run(
      'dbus-send',
      ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus',
        'org.freedesktop.DBus.NameHasOwner', `string:${name}`],
      { env },
    );
    return stdout.includes('boolean true');
  } catch {
    return false;
  }
}

/** Starts a bus at `<runtimeDir>/bus` and an unlocked keyring on it (its files under the home's
 *  XDG_DATA_HOME), with a throwaway password given on standard input; with `screenReader`, also
 *  the accessibility bus, told that a screen reader runs, so that the program's windows and pages
 *  publish their accessibility trees on it (a program started with NO_AT_BRIDGE=0). */
export async function startKeyringBus(env: NodeJS.ProcessEnv, runtimeDir: string, screenReader = false): Promise<KeyringBus> {
  const address = `unix:path=${path.join(runtimeDir, 'bus')}`;
  const bus = spawn('dbus-daemon', ['--session', '--nofork', `--address=${address}`], { env, stdio: 'ignore' });
  const busEnv = { ...env, DBUS_SESSION_BUS_ADDRESS: address };
  const children: ChildProcess[] = [bus];
  const stop = async () => {
    for (const child of children.reverse()) {
      if (child.exitCode === null && child.signalCode === null) child.kill('SIGTERM');
      await ended(child);
    }
  };
  try {
    const busUp = Date.now() + 10_000;
    for (;;) {
      try {
        await run('dbus-send', ['--session', '--print-reply', '--dest=org.freedesktop.DBus', '/org/freedesktop/DBus',
          'org.freedesktop.DBus.GetId'], { env: busEnv });
        break;
      } catch (e) {
        if (Date.now() > busUp) throw new Error(`the session bus did not start: ${String(e)}`, { cause: e });
        await new Promise((r) => setTimeout(r, 50));
      }
    }
    const keyring = spawn('gnome-keyring-daemon', ['--unlock', '--components=secrets', '--foreground'], {
      env: busEnv,
      stdio: ['pipe', 'ignore', 'ignore'],
    });
    children.push(keyring);
    keyring.stdin?.end('throwaway-test-password');
    const deadline = Date.now() + 10_000;
    while (!(await nameServed(busEnv, 'org.freedesktop.secrets'))) {
      if (Date.now() > deadline) throw new Error('the keyring did not take the Secret Service name');
      await new Promise((r) => setTimeout(r, 50));
    }
    if (screenReader) {
      const launcher = spawn('/usr/libexec/at-spi-bus-launcher', ['--launch-immediately'], { env: busEnv, stdio: 'ignore' });
      children.push(launcher);
      while (!(await nameServed(busEnv, 'org.a11y.Bus'))) {
        if (Date.now() > deadline) throw new Error('the accessibility bus did not start');
        await new Promise((r) => setTimeout(r, 50));
      }
      for (const property of ['IsEnabled', 'ScreenReaderEnabled']) {
        await run('dbus-send', ['--session', '--print-reply', '--dest=org.a11y.Bus', '/org/a11y/bus', 'org.freedesktop.DBus.Properties.Set',
          'string:org.a11y.Status', `string:${property}`, 'variant:boolean:true'], { env: busEnv });
      }
    }
  } catch (e) {
    await stop();
    throw e;
  }
  return { address, stop };
}

const entry = ['service', 'com.tolmark.sanvelora.google', 'user', 'default'];
// The program stores its entry under its own schema; an entry written under secret-tool's generic
// schema would stand beside the program's next one instead of being replaced by it, and a lookup
// would then find either of the two.
const schema = ['xdg:schema', 'com.tolmark.sanvelora.google.Tokens'];

/** The program's token entry as text, or null when there is none. */
export async function secretLookup(env: NodeJS.ProcessEnv): Promise<string | null> {
  try {
    const { stdout } = await run('secret-tool', ['lookup', ...entry], { env });
    return stdout;
  } catch {
    return null;
  }
}

/** Writes the program's token entry. */
export async function secretStore(env: NodeJS.ProcessEnv, text: string): Promise<void> {
  await new Promise<void>((resolve, reject) => {
    const child = spawn('secret-tool', ['store', '--label=Sanvelora test', ...schema, ...entry], { env, stdio: ['pipe', 'ignore', 'pipe'] });
    let error = '';
    child.stderr?.on('data', (chunk: Buffer) => (error += chunk.toString()));
    child.once('exit', (code) => (code === 0 ? resolve() : reject(new Error(`secret-tool store failed: ${error}`))));
    child.stdin?.end(text);
  });
}
