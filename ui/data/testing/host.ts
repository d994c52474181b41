// One SQL test host per test, in a fresh data folder.
import { afterEach, beforeEach } from 'vitest';

import { startSqlHost, type SqlHost } from '../../testSupport/sqlHost';

/** Starts a host before each test of the file and stops it after; read `.current` in tests. */
export function useSqlHost(): { readonly current: SqlHost } {
  let host: SqlHost | undefined;
  beforeEach(async () => {
    host = await startSqlHost();
  });
  afterEach(async () => {
    await host?.stop();
    host = undefined;
  });
  return {
    get current(): SqlHost {
      if (!host) throw new Error('the SQL test host runs only inside a test');
      return host;
    },
  };
}
