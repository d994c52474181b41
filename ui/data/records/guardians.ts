// A patient's guardians: plain rows of `patient_guardians`, with no events and no exchange
// columns. The store keeps no rule about the primary flag or the positions; the editors do.
import { execute, select } from '../store/db';
import { keptText } from '../tables/typedText';
import type { Statement } from './patients';
import { runWriteHook } from './writeHook';

export interface Guardian {
  id: number;
  patientId: number;
  name: string;
  relationship: string | null;
  phone: string | null;
  email: string | null;
  address: string | null;
  notes: string | null;
  isPrimary: boolean;
  sortOrder: number;
}

export interface GuardianInput {
  name: string;
  relationship?: string | null;
  phone?: string | null;
  email?: string | null;
  address?: string | null;
  notes?: string | null;
  isPrimary?: boolean;
  sortOrder?: number;
}

type StoredGuardian = Omit<Guardian, 'isPrimary'> & { isPrimary: number | null };

const TEXTS = ['name', 'relationship', 'phone', 'email', 'address', 'notes'] as const;

/** The eight written values in column order: the texts as their fields keep them, a left-out
 *  text null, a left-out position 0, the flag 1 only for true. */
function values(guardian: GuardianInput): Array<string | number | null> {
  return [
    ...TEXTS.map((field) => keptText('patient_guardians', field, guardian[field] ?? null)),
    guardian.isPrimary === true ? 1 : 0,
    guardian.sortOrder ?? 0,
  ];
}

/** The patient's live guardians: primary ones first, then by position, then in the order they
 *  were added. */
/** The statement behind `getPatientGuardians` (the patient record's benchmark runs it on its own). */
export function patientGuardiansStatement(patientId: number): Statement {
  return {
    query: `SELECT id, patient_id AS patientId, name, relationship, phone, email, address, notes,
            is_primary AS isPrimary, sort_order AS sortOrder
       FROM patient_guardians
      WHERE patient_id = $1 AND deleted_at IS NULL
      ORDER BY CASE WHEN COALESCE(is_primary, 0) <> 0 THEN 0 ELSE 1 END, sort_order, id`,
    values: [patientId],
  };
}

export async function getPatientGuardians(patientId: number): Promise<Guardian[]> {
  const { query, values } = patientGuardiansStatement(patientId);
  const rows = await select<StoredGuardian>(query, values);
  return rows.map((row) => ({ ...row, isPrimary: Boolean(row.isPrimary), sortOrder: Number(row.sortOrder ?? 0) }));
}

export async function addGuardian(patientId: number, guardian: GuardianInput): Promise<number> {
  const inserted = await execute(
    `INSERT INTO patient_guardians
       (patient_id, name, relationship, phone, email, address, notes, is_primary, sort_order)
     VALUES ($1, $2, $3, $4, $5, $6, $7, $8, $9)`,
    [patientId, ...values(guardian)],
  );
  runWriteHook();
  return inserted.lastInsertId || 0;
}

/** Overwrites all eight fields; a deleted guardian stays deleted and its patient does not change. */
export async function updateGuardian(id: number, guardian: GuardianInput): Promise<void> {
  await execute(
    `UPDATE patient_guardians
        SET name = $1, relationship = $2, phone = $3, email = $4, address = $5, notes = $6,
            is_primary = $7, sort_order = $8, updated_at = CURRENT_TIMESTAMP
      WHERE id = $9`,
    [...values(guardian), id],
  );
  runWriteHook();
}

export async function deleteGuardian(id: number): Promise<void> {
  await execute(
    'UPDATE patient_guardians SET deleted_at = CURRENT_TIMESTAMP, updated_at = CURRENT_TIMESTAMP WHERE id = $1',
    [id],
  );
  runWriteHook();
}

/** What an editor changes in a patient's guardians at once: the stored guardians it removes, then
 *  the guardians it writes in order, each updating the stored guardian it names or added anew. */
export interface GuardianChanges {
  removed: readonly number[];
  written: ReadonlyArray<{ id?: number; guardian: GuardianInput }>;
}

export const NO_GUARDIAN_CHANGES: GuardianChanges = { removed: [], written: [] };

/** Applies the changes, one statement each, and answers the ids of the written guardians in
 *  their order (the new ones' ids for those added). */
export async function applyGuardianChanges(patientId: number, changes: GuardianChanges): Promise<number[]> {
  for (const id of changes.removed) await deleteGuardian(id);
  const ids: number[] = [];
  for (const { id, guardian } of changes.written) {
    if (id === undefined) ids.push(await addGuardian(patientId, guardian));
    else {
      await updateGuardian(id, guardian);
      ids.push(id);
    }
  }
  return ids;
}
