// The check of a backup file read in pieces (jsonScan.ts), for a file too large to be held whole:
// the same checks and the same answers as checkBackupText, without the document. What it keeps is
// the plan of the file: where each table's rows lie, how many the import will meet after the
// upgrade, and the upgrade they take, so that the import reads each table again from its range
// alone (streamedRows.ts).
//
// The file is read once. Its rows are upgraded and checked as they go by, for the version named
// before `data` (the export writes it first). Only a file that names its version after `data`, or
// names one twice, or holds a table twice, has its rows checked again from their ranges once the
// version that counts is known. A file of a release before 5.0 is read once more in part: the
// guardians its patients' parent names become are numbered after every guardian the file holds,
// so its patients are read again after the whole file.
//
// Refusals come in the order checkBackupText gives them: text that is not JSON; no object of
// this application with a `data` object; a version the upgrade chain does not read; a member an
// upgrade step cannot read; then the first table, in the order of the tables, with a row at
// fault, and its first such row.
import { type RangeReader, READ_PIECE_BYTES, piecesOf } from '../../host/chosenFiles';
import { BACKUP_APP_TAG, BACKUP_TABLES, type BackupRow, type BackupTable, getBackupVersion, isRecord } from './format';
import { type BackupRefusal, refusedRows, upgradeFailure } from './checkBackupText';
import { JsonScanner, JsonSyntaxError } from './jsonScan';
import { checkBackupRow, notAList } from './rowKinds';
import {
  DETAIL_TABLES,
  GuardiansFromParents,
  type RowUpgrade,
  rowUpgradeOf,
  ServiceDetailSplit,
  upgradeSteps,
  withParentName,
  withVisitTimesRenamed,
} from './upgrade';

export { type RangeReader, READ_PIECE_BYTES, piecesOf };

export interface ReadOptions {
  pieceBytes?: number;
  batchBytes?: number;
}

/** The bytes of a list's elements: from just after its opening bracket to its closing one. */
export interface ListRange {
  from: number;
  to: number;
}

/** What the import needs to read a checked file again, a table at a time. */
export interface BackupPlan {
  upgrade: RowUpgrade;
  /** The file's own lists of the tables (the last of a table given twice). */
  lists: Partial<Record<BackupTable, ListRange>>;
  /** The rows of each table the import meets, after the upgrade. */
  counts: Record<BackupTable, number>;
  /** `patients` is a list (the import refuses a file without one). */
  hasPatientList: boolean;
}

/** What the confirmation shows of a file. */
export interface BackupSummary {
  exportedAt: unknown;
  patients: number;
  sessions: number;
}

export type StreamedCheck = { ok: true; version: string; summary: BackupSummary; plan: BackupPlan } | BackupRefusal;

export interface CheckOptions extends ReadOptions {
  /** Bytes read so far of how many in all; the total grows once if the file is read again in part. */
  onProgress?(read: number, total: number): void;
}

type Member = { list: ListRange } | { value: unknown };

const TABLES: ReadonlySet<string> = new Set(BACKUP_TABLES);
const isTable = (key: string): key is BackupTable => TABLES.has(key);
const DETAILS: ReadonlySet<string> = new Set(DETAIL_TABLES);

const perTable = () => Object.fromEntries(BACKUP_TABLES.map((table) => [table, 0])) as Record<BackupTable, number>;

/** The checks of the rows of one reading, for one upgrade. */
class RowChecks {
  readonly counts = perTable();
  /** The first fault of each table. */
  readonly faults = new Map<BackupTable, unknown>();
  upgradeFailure: string | null = null;
  private readonly split = new ServiceDetailSplit();
  readonly guardians = new GuardiansFromParents();

  constructor(readonly upgrade: RowUpgrade) {}

  /** Whether a table's own rows in the file count: the detail tables of a file split by the
   *  upgrade are made from the visit services instead. */
  reads(table: BackupTable): boolean {
    return !(this.upgrade.detailSplit && DETAILS.has(table));
  }

  value(table: BackupTable, value: unknown): void {
    if (value === null || value === undefined || !this.reads(table)) return;
    if (this.upgrade.readMembers.has(table)) this.upgradeFailure ??= `Backup member "${table}" is not a list of rows`;
    else this.fault(table, notAList(table));
  }

  rows(table: BackupTable, rows: readonly unknown[]): void {
    if (!this.reads(table)) return;
    const upgrade = this.upgrade;
    const readByUpgrade = upgrade.readMembers.has(table);
    for (const entry of rows) {
      const number = ++this.counts[table];
      if (!isRecord(entry)) {
        if (readByUpgrade) this.upgradeFailure ??= `Backup member "${table}" holds an entry that is not a row`;
        else this.check(table, entry, number);
        continue;
      }
      let row: BackupRow = entry;
      if (table === 'patients' && upgrade.parentName) row = withParentName(row);
      else if (table === 'sessions' && upgrade.visitTimes) row = withVisitTimesRenamed(row);
      this.check(table, row, number);
      if (table === 'session_services' && upgrade.detailSplit) {
        const detail = this.split.detailOf(row);
        if (detail) this.check(detail.table, detail.row, ++this.counts[detail.table]);
      } else if (table === 'patient_guardians' && upgrade.guardiansFromParents) {
        this.guardians.existing(row);
      }
    }
  }

  /** A guardian made from the next patient's parent name. */
  derivedGuardian(patient: BackupRow): void {
    const guardian = this.guardians.guardianOf(this.upgrade.parentName ? withParentName(patient) : patient);
    if (guardian) this.check('patient_guardians', guardian, ++this.counts.patient_guardians);
  }

  private check(table: BackupTable, row: unknown, number: number): void {
    if (this.faults.has(table)) return;
    try {
      checkBackupRow(table, row, number);
    } catch (error) {
      this.fault(table, error);
    }
  }

  private fault(table: BackupTable, error: unknown): void {
    if (!this.faults.has(table)) this.faults.set(table, error);
  }

  /** The first fault in the order of the tables. */
  firstFault(): unknown {
    for (const table of BACKUP_TABLES) if (this.faults.has(table)) return this.faults.get(table);
    return undefined;
  }
}

/** The upgrade of a version, or null for a version the chain does not read. */
function upgradeOrNull(version: string): RowUpgrade | null {
  try {
    return rowUpgradeOf(upgradeSteps(version));
  } catch {
    return null;
  }
}

/** Reads a list's rows from its range, a batch at a time. */
export async function readList(
  reader: RangeReader,
  range: ListRange,
  onRows: (rows: unknown[]) => void | Promise<void>,
  options: ReadOptions = {},
  onPiece?: (bytes: number) => void,
): Promise<void> {
  const batches: unknown[][] = [];
  const scanner = JsonScanner.forList({ rows: (_, rows) => batches.push(rows) }, range.from, options.batchBytes);
  const take = async () => {
    for (const rows of batches.splice(0)) await onRows(rows);
  };
  for await (const piece of piecesOf(reader, range.from, range.to, options.pieceBytes)) {
    scanner.push(piece);
    onPiece?.(piece.length);
    await take();
  }
  scanner.end();
  await take();
}

/** Checks the file as checkBackupText checks its text (see the top of this module). */
export async function checkBackupBytes(reader: RangeReader, options: CheckOptions = {}): Promise<StreamedCheck> {
  let total = reader.size;
  let read = 0;
  const progress = (bytes: number) => {
    read += bytes;
    options.onProgress?.(read, total);
  };

  const top = new Map<string, unknown>();
  let rootIsObject = true;
  let dataIsObject = false;
  let members = new Map<BackupTable, Member>();
  let twice = false;
  let checkedFor: string | null = null;
  let checks: RowChecks | null = null;

  const scanner = JsonScanner.forFile(
    {
      rootNotObject: () => (rootIsObject = false),
      topMember: (key, value) => {
        top.set(key, value);
        if (key === 'data') dataIsObject = false;
      },
      dataBegins: () => {
        dataIsObject = true;
        members = new Map();
        twice = false;
        checkedFor = getBackupVersion({ version: top.get('version') });
        const upgrade = upgradeOrNull(checkedFor);
        checks = upgrade && new RowChecks(upgrade);
      },
      dataMember: (key, value) => {
        if (!isTable(key)) return;
        twice ||= members.has(key);
        members.set(key, { value });
        checks?.value(key, value);
      },
      listBegins: (key, from) => {
        if (!isTable(key)) return false;
        twice ||= members.has(key);
        members.set(key, { list: { from, to: from } });
        return true;
      },
      rows: (key, rows) => checks?.rows(key as BackupTable, rows),
      listEnds: (key, to) => {
        const member = isTable(key) ? members.get(key) : undefined;
        if (member && 'list' in member) member.list.to = to;
      },
    },
    options.batchBytes,
  );
  try {
    for await (const piece of piecesOf(reader, 0, reader.size, options.pieceBytes)) {
      scanner.push(piece);
      progress(piece.length);
    }
    scanner.end();
  } catch (error) {
    if (!(error instanceof JsonSyntaxError)) throw error;
    console.error('[settings] the backup file is not JSON:', error.message);
    return { ok: false, message: 'settings.data.parseError' };
  }

  if (!rootIsObject || top.get('app') !== BACKUP_APP_TAG || !dataIsObject) return { ok: false, message: 'settings.data.invalidFile' };
  const version = getBackupVersion({ version: top.get('version') });
  let upgrade: RowUpgrade;
  try {
    upgrade = rowUpgradeOf(upgradeSteps(version));
  } catch (error) {
    console.error('[settings] the backup file could not be upgraded:', error);
    return { ok: false, message: upgradeFailure(error) };
  }

  const listOf = (table: BackupTable) => {
    const member = members.get(table);
    return member && 'list' in member ? member.list : undefined;
  };
  let rowChecks = checks as RowChecks | null;
  if (rowChecks === null || checkedFor !== version || twice) {
    // The rows were read for another version, or a table's rows were replaced by a later list:
    // each table's rows are checked again, once, from the list that counts.
    const again = new RowChecks(upgrade);
    for (const [table, member] of members) if ('value' in member) again.value(table, member.value);
    const lists = BACKUP_TABLES.flatMap((table) => {
      const list = listOf(table);
      return list ? [{ table, list }] : [];
    });
    total += lists.reduce((sum, { list }) => sum + list.to - list.from, 0);
    for (const { table, list } of lists) await readList(reader, list, (rows) => again.rows(table, rows), options, progress);
    rowChecks = again;
  }

  const patients = listOf('patients');
  if (upgrade.patientsRequired && !patients) rowChecks.upgradeFailure ??= 'Backup member "patients" is missing or not a list';
  const refused = (): BackupRefusal | null => {
    if (rowChecks.upgradeFailure !== null) {
      console.error('[settings] the backup file could not be upgraded:', rowChecks.upgradeFailure);
      return { ok: false, message: 'settings.data.parseError' };
    }
    const fault = rowChecks.firstFault();
    return fault === undefined ? null : refusedRows(fault);
  };
  const early = refused();
  if (early) return early;
  if (upgrade.guardiansFromParents && patients) {
    total += patients.to - patients.from;
    await readList(
      reader,
      patients,
      (rows) => {
        for (const row of rows) rowChecks.derivedGuardian(row as BackupRow);
      },
      options,
      progress,
    );
    const late = refused();
    if (late) return late;
  }

  const lists: Partial<Record<BackupTable, ListRange>> = {};
  for (const table of BACKUP_TABLES) {
    const list = listOf(table);
    if (list && rowChecks.reads(table)) lists[table] = list;
  }
  return {
    ok: true,
    version,
    summary: { exportedAt: top.get('exportedAt'), patients: rowChecks.counts.patients, sessions: rowChecks.counts.sessions },
    plan: { upgrade, lists, counts: { ...rowChecks.counts }, hasPatientList: patients !== undefined },
  };
}
