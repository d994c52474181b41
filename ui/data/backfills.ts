// The one-time backfills (activities, clinical details, guardians) bring data written under older
// models of the store into the current one; each is guarded by its own flag in `settings` and
// sets it only when it has finished. They are not written yet: this step runs none of them and
// so sets no flag, which leaves each to run in full on the first start of the version that
// brings it.
import type { Database } from './connection';

export async function runOneTimeBackfills(db: Database): Promise<void> {
  void db;
}
