import { describe, expect, it } from 'vitest';

import { useSqlHost } from '../testing/host';
import { openStore, type TestStore } from '../testing/store';

const host = useSqlHost();

async function withPatient(): Promise<[TestStore, number]> {
  const store = await openStore(host.current);
  const id = await store.patients.addPatient({
    firstName: 'Lea',
    lastName: 'Dervishi',
    personalNumber: 'K1',
    dateOfBirth: '2022-02-02',
    gender: 'female',
    phone: '',
    city: 'Berat',
  });
  return [store, id];
}

describe('guardians', () => {
  it.each([
    ['the primary one first, then by position', [['Nëna', 2, true], ['Babai', 0, false], ['Gjyshja', 1, false]], ['Nëna', 'Babai', 'Gjyshja']],
    ['equal positions and flags in the order they were added', [['B', 1, false], ['A', 1, false], ['C', 0, false]], ['C', 'B', 'A']],
    ['several primary ones before the rest', [['X', 5, false], ['Y', 3, true], ['Z', 1, true]], ['Z', 'Y', 'X']],
  ] as const)('list %s', async (_, guardians, expected) => {
    const [store, patientId] = await withPatient();
    for (const [name, sortOrder, isPrimary] of guardians) {
      await store.guardians.addGuardian(patientId, { name, sortOrder, isPrimary });
    }
    expect((await store.guardians.getPatientGuardians(patientId)).map((g) => g.name)).toEqual(expected);
  });

  it('stores a guardian with only a name as not primary at position 0, with empty contact fields', async () => {
    const [store, patientId] = await withPatient();
    let hookRuns = 0;
    store.writeHook.registerWriteHook(() => {
      hookRuns += 1;
    });
    const id = await store.guardians.addGuardian(patientId, { name: 'Drita' });
    expect(await store.guardians.getPatientGuardians(patientId)).toEqual([
      { id, patientId, name: 'Drita', relationship: null, phone: null, email: null, address: null, notes: null, isPrimary: false, sortOrder: 0 },
    ]);
    expect(hookRuns).toBe(1);
    await expect(store.db.select('SELECT COUNT(*) AS n FROM activities')).resolves.toEqual([{ n: 1 }]);
  });

  it('overwrites every field on update, so a left-out phone is cleared', async () => {
    const [store, patientId] = await withPatient();
    const id = await store.guardians.addGuardian(patientId, {
      name: 'Drita',
      relationship: 'mother',
      phone: '069',
      email: 'd@x.al',
      isPrimary: true,
      sortOrder: 3,
    });
    await store.guardians.updateGuardian(id, { name: 'Drita K.', relationship: 'mother', email: 'd@x.al' });
    expect(await store.guardians.getPatientGuardians(patientId)).toEqual([
      expect.objectContaining({ name: 'Drita K.', phone: null, email: 'd@x.al', isPrimary: false, sortOrder: 0 }),
    ]);
  });

  it('reads any non-zero flag as primary', async () => {
    const [store, patientId] = await withPatient();
    const id = await store.guardians.addGuardian(patientId, { name: 'Ana' });
    await store.db.execute('UPDATE patient_guardians SET is_primary = 2 WHERE id = $1', [id]);
    expect((await store.guardians.getPatientGuardians(patientId))[0].isPrimary).toBe(true);
  });

  it('keeps a deleted guardian out of the list, also after it is updated', async () => {
    const [store, patientId] = await withPatient();
    const id = await store.guardians.addGuardian(patientId, { name: 'Agim' });
    await store.guardians.deleteGuardian(id);
    await store.guardians.updateGuardian(id, { name: 'Agim B.' });
    expect(await store.guardians.getPatientGuardians(patientId)).toEqual([]);
    const [stored] = await store.db.select<{ name: string; deleted_at: string | null }>(
      'SELECT name, deleted_at FROM patient_guardians WHERE id = $1',
      [id],
    );
    expect(stored.name).toBe('Agim B.');
    expect(stored.deleted_at).toMatch(/^\d{4}-\d{2}-\d{2} \d{2}:\d{2}:\d{2}$/);
  });

  it('refuses a guardian without a name or for a patient that does not exist', async () => {
    const [store, patientId] = await withPatient();
    await expect(store.guardians.addGuardian(patientId, { name: null as unknown as string })).rejects.toMatch(/NOT NULL/);
    await expect(store.guardians.addGuardian(patientId + 50, { name: 'Nobody' })).rejects.toMatch(/FOREIGN KEY/);
    await store.guardians.updateGuardian(999, { name: 'x' });
    await store.guardians.deleteGuardian(999);
    expect(await store.guardians.getPatientGuardians(patientId)).toEqual([]);
  });
});
