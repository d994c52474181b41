// A signed "new version" of the program for the update test. The package is a small launcher
// script: installed in place of the program file and started by the restart, it notes its start
// in a marker file and runs the real program, so a test can tell that the restart ran the
// installed package.
import { execFileSync } from 'node:child_process';
import { mkdtempSync, readFileSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { fileURLToPath } from 'node:url';

/** The test-only key without password whose public half the loopback build trusts. */
const SECRET_KEY = fileURLToPath(new URL('../../fixtures/update-key/test.key', import.meta.url));

export function launcherPackage(realProgram: string, marker: string, version: string): Buffer {
  const quote = (text: string) => `'${text.replaceAll("'", `'\\''`)}'`;
  return Buffer.from(`#!/bin/sh\necho ${quote(version)} >> ${quote(marker)}\nexec ${quote(realProgram)} "$@"\n`);
}

/** Base64 of the .minisig file that signs `bytes` with the test key. */
export function signPackage(bytes: Buffer): string {
  const dir = mkdtempSync(path.join(tmpdir(), 'sanvelora-sign-'));
  const file = path.join(dir, 'package');
  writeFileSync(file, bytes);
  execFileSync('minisign', ['-S', '-s', SECRET_KEY, '-m', file, '-x', `${file}.minisig`], { stdio: 'pipe' });
  return readFileSync(`${file}.minisig`).toString('base64');
}
