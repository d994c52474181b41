// SQL test hosts on data folders of the test's own, for tests that stop a host dead and open the
// folder again with another: every host started is stopped after each test, every folder made is
// removed after the file's tests.
import { cp, mkdtemp, rm } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import path from 'node:path';
import { afterAll, afterEach } from 'vitest';

import { startSqlHost, type SqlHost } from '../../testSupport/sqlHost';

export function useHostsOnFolders(prefix: string) {
  const hosts: SqlHost[] = [];
  const folders: string[] = [];
  afterEach(async () => {
    for (const host of hosts.splice(0)) await host.stop();
  });
  afterAll(async () => {
    for (const folder of folders.splice(0)) await rm(folder, { recursive: true, force: true });
  });

  async function newFolder(): Promise<string> {
    const folder = await mkdtemp(path.join(tmpdir(), `sanvelora-${prefix}-`));
    folders.push(folder);
    return folder;
  }

  return {
    hosts,
    newFolder,
    /** A host on the folder, stopped after the test unless stopped before. */
    async startHost(dataDir: string): Promise<SqlHost> {
      const host = await startSqlHost({ dataDir });
      hosts.push(host);
      return host;
    },
    /** A new folder holding a copy of the one given. */
    async copyOf(folder: string): Promise<string> {
      const copy = await newFolder();
      await cp(folder, copy, { recursive: true });
      return copy;
    },
  };
}
