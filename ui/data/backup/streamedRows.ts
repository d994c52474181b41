// The rows of a checked file, read again a table at a time from the ranges its check recorded
// (streamedCheck.ts), upgraded as the check upgraded them: the import meets the same rows, in the
// same order, as it would in the upgraded document, without the document.
import type { BackupRow, BackupTable } from './format';
import type { BackupRows } from './import';
import { type BackupPlan, type RangeReader, type ReadOptions, readList } from './streamedCheck';
import { DETAIL_TABLES, GuardiansFromParents, ServiceDetailSplit, withParentName, withVisitTimesRenamed } from './upgrade';

const DETAILS: ReadonlySet<string> = new Set(DETAIL_TABLES);

/** Reads the rows of `table` and hands them to `onRows` a batch at a time, each batch taken before
 *  the next one is read. */
export async function readTableRows(
  reader: RangeReader,
  plan: BackupPlan,
  table: BackupTable,
  onRows: (rows: BackupRow[]) => void | Promise<void>,
  options: ReadOptions = {},
): Promise<void> {
  const { upgrade, lists } = plan;
  const listRows = (of: BackupTable, each: (rows: BackupRow[]) => void | Promise<void>) => {
    const list = lists[of];
    return list ? readList(reader, list, (rows) => each(rows as BackupRow[]), options) : Promise.resolve();
  };
  const unlessEmpty = (rows: BackupRow[]) => (rows.length > 0 ? onRows(rows) : undefined);

  if (upgrade.detailSplit && DETAILS.has(table)) {
    const split = new ServiceDetailSplit();
    await listRows('session_services', (services) =>
      unlessEmpty(services.flatMap((service) => {
        const detail = split.detailOf(service);
        return detail && detail.table === table ? [detail.row] : [];
      })),
    );
    return;
  }
  if (table === 'patients' && upgrade.parentName) {
    await listRows('patients', (rows) => onRows(rows.map(withParentName)));
    return;
  }
  if (table === 'sessions' && upgrade.visitTimes) {
    await listRows('sessions', (rows) => onRows(rows.map(withVisitTimesRenamed)));
    return;
  }
  if (table === 'patient_guardians' && upgrade.guardiansFromParents) {
    const guardians = new GuardiansFromParents();
    await listRows('patient_guardians', (rows) => {
      for (const row of rows) guardians.existing(row);
      return onRows(rows);
    });
    await listRows('patients', (patients) =>
      unlessEmpty(patients.flatMap((patient) => {
        const guardian = guardians.guardianOf(upgrade.parentName ? withParentName(patient) : patient);
        return guardian ? [guardian] : [];
      })),
    );
    return;
  }
  await listRows(table, onRows);
}

class ReadingStopped extends Error {}

/** The rows of `table` as batches taken one after the other: the next batch is read while the
 *  last one is used, and no further. Leaving the loop early stops the reading. */
export async function* tableBatches(
  reader: RangeReader,
  plan: BackupPlan,
  table: BackupTable,
  options: ReadOptions = {},
): AsyncGenerator<BackupRow[]> {
  const pending: BackupRow[][] = [];
  let finished = false;
  let failure: { error: unknown } | null = null;
  let stopped = false;
  let wakeTaker: (() => void) | null = null;
  let wakeReader: (() => void) | null = null;
  const wake = (which: 'taker' | 'reader') => {
    const resume = which === 'taker' ? wakeTaker : wakeReader;
    if (which === 'taker') wakeTaker = null;
    else wakeReader = null;
    resume?.();
  };
  const reading = readTableRows(
    reader,
    plan,
    table,
    async (rows) => {
      pending.push(rows);
      wake('taker');
      while (pending.length > 0 && !stopped) await new Promise<void>((resolve) => (wakeReader = resolve));
      if (stopped) throw new ReadingStopped();
    },
    options,
  ).then(
    () => {
      finished = true;
      wake('taker');
    },
    (error: unknown) => {
      if (!(error instanceof ReadingStopped)) failure = { error };
      finished = true;
      wake('taker');
    },
  );
  try {
    for (;;) {
      while (pending.length === 0 && !finished) await new Promise<void>((resolve) => (wakeTaker = resolve));
      const rows = pending.shift();
      if (rows === undefined) break;
      wake('reader');
      yield rows;
    }
    if (failure !== null) throw (failure as { error: unknown }).error;
  } finally {
    stopped = true;
    wake('reader');
    await reading;
  }
}

/** The checked file's rows as the import reads them, read again from the file table by table. */
export function rowsOfPlan(reader: RangeReader, plan: BackupPlan, options: ReadOptions = {}): BackupRows {
  return {
    counts: plan.counts,
    hasPatientList: plan.hasPatientList,
    batches: (table) => tableBatches(reader, plan, table, options),
  };
}
