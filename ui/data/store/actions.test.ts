// The window's actions on the production SQL service: each write of the public surface stored
// whole or not at all, the window's other requests kept out of it and in their order.
import { describe, expect, it } from 'vitest';

import { useSqlHost } from '../testing/host';
import { openStore, patientInput, type StoreOptions } from '../testing/store';
import { openRawDatabase } from '../testing/window';

const host = useSqlHost();

async function openSurface(options: StoreOptions = {}) {
  const store = await openStore(host.current, options);
  const surface = await import('../index');
  await surface.initDatabase();
  return { store, surface };
}

async function rows<T>(query: string, values: unknown[] = []): Promise<T[]> {
  const raw = await openRawDatabase(host.current, 'reader');
  return raw.select<T>(query, values as never[]);
}

function deferred() {
  let release: () => void = () => undefined;
  const released = new Promise<void>((resolve) => {
    release = resolve;
  });
  return { released, release };
}

describe('an action of the window', () => {
  it('stores nothing of a registration whose guardian fails, and the next attempt stores it once', async () => {
    let failing = true;
    const { surface } = await openSurface({
      failQuery: { pattern: /INSERT INTO patient_guardians/, error: 'disk I/O error', active: () => failing },
    });
    const input = patientInput({ personalNumber: 'PN-ONCE' });
    const guardians = { removed: [], written: [{ guardian: { name: 'Drita', isPrimary: true } }] };

    await expect(surface.registerPatientWithGuardians(input, guardians)).rejects.toBe('disk I/O error');
    expect(await rows('SELECT id FROM patients')).toEqual([]);
    expect(await rows('SELECT id FROM activities')).toEqual([]);

    failing = false;
    const { patientId, guardianIds } = await surface.registerPatientWithGuardians(input, guardians);
    expect(await rows('SELECT id, personal_number FROM patients')).toEqual([{ id: patientId, personal_number: 'PN-ONCE' }]);
    expect(await rows('SELECT id, name FROM patient_guardians')).toEqual([{ id: guardianIds[0], name: 'Drita' }]);
    expect(await rows("SELECT COUNT(*) AS n FROM activities WHERE event_type = 'patient.created'")).toEqual([{ n: 1 }]);
  });

  it('keeps the window’s other requests out of a running write, in the order they were asked', async () => {
    const { store, surface } = await openSurface();
    const patientId = await surface.addPatient(patientInput());
    const gate = deferred();
    const atGate = deferred();
    let seenInside: number[] = [];
    // A write whose work waits between its statements, as one does for each answer of the host.
    const { asOneAction } = await import('./actions');
    const first = asOneAction(async () => {
      await store.visits.createSession({ patientId, scheduledAt: '2024-05-02T09:00' });
      atGate.release();
      await gate.released;
      await store.visits.createSession({ patientId, scheduledAt: '2024-05-03T09:00' });
      throw new Error('stopped half-way');
    });
    // Once the write's first visit is made (on a loaded machine, more than a moment).
    await atGate.released;
    const sentBefore = store.queries.length;
    const write = surface.setSetting('clinic_name', 'Klinika Drita');
    const read = surface.getPatientSessions(patientId).then((sessions) => {
      seenInside = sessions.map((session) => session.id);
    });
    await new Promise((resolve) => setTimeout(resolve, 50));
    // Neither the write nor the read asked meanwhile reached the connection.
    expect(store.queries.slice(sentBefore)).toEqual([]);

    gate.release();
    await expect(first).rejects.toThrow('stopped half-way');
    await Promise.all([write, read]);
    // The failed write left nothing, the later one was not rolled back with it, and the read saw
    // the state after the first write had ended.
    expect(await rows('SELECT id FROM sessions')).toEqual([]);
    expect(seenInside).toEqual([]);
    expect(await rows("SELECT value FROM settings WHERE key = 'clinic_name'")).toEqual([{ value: 'Klinika Drita' }]);
  });

  it('leaves nothing of a write whose page went away in the middle, once the page loads again', async () => {
    const { surface: before } = await openSurface({ label: 'main' });
    const patientId = await before.addPatient(patientInput());
    const lost = await openStore(host.current, { label: 'settings', goAwayAfter: /^INSERT INTO sessions/ });
    const lostSurface = await import('../index');
    await lostSurface.initDatabase();
    void lostSurface.createSession({ patientId, scheduledAt: '2024-05-02T09:00' });
    await lost.wentAway;

    // The new page reuses the connection that still holds the half-made visit.
    const { surface: again } = await openSurface({ label: 'settings' });
    await again.setSetting('clinic_name', 'Klinika Drita');
    expect(await rows('SELECT id FROM sessions')).toEqual([]);
    expect(await rows("SELECT value FROM settings WHERE key = 'clinic_name'")).toEqual([{ value: 'Klinika Drita' }]);
  });

  it('lets the reads go on while a write waits for a lock held elsewhere, and stores the writes in their order after', async () => {
    const { store, surface } = await openSurface();
    await surface.addPatient(patientInput({ personalNumber: 'PN-BEFORE' }));
    // Another program holds the file's write lock.
    const holder = await openRawDatabase(host.current, 'holder');
    await holder.execute('BEGIN IMMEDIATE');
    const first = surface.registerPatientWithGuardians(patientInput({ personalNumber: 'PN-WAITS' }), {
      removed: [],
      written: [{ guardian: { name: 'Drita', isPrimary: true } }],
    });
    const second = surface.setSetting('clinic_name', 'Klinika Drita');
    await new Promise((resolve) => setTimeout(resolve, 100));

    // Asked after both writes, the reads answer with what is committed while the writes wait.
    const within = <T>(promise: Promise<T>) =>
      Promise.race([promise, new Promise<never>((_, reject) => setTimeout(() => reject(new Error('the read waited')), 3_000))]);
    const listed = await within(surface.getPatientsPage(0, 10));
    expect(listed.map((patient) => patient.personal_number)).toEqual(['PN-BEFORE']);
    expect(await within(surface.getSetting('clinic_name'))).toBeNull();
    expect(store.storage.currentStorageProblem()).toBeNull();

    await holder.execute('COMMIT');
    const { patientId } = await first;
    await second;
    expect((await surface.getPatientById(patientId))?.personalNumber).toBe('PN-WAITS');
    expect(await surface.getSetting('clinic_name')).toBe('Klinika Drita');
    expect(await rows('SELECT name FROM patient_guardians WHERE patient_id = $1', [patientId])).toEqual([{ name: 'Drita' }]);
  });

  it('gives each event a distinct number of its device when two windows append in turn', async () => {
    const { surface: main } = await openSurface({ label: 'main' });
    const { surface: settings } = await openSurface({ label: 'settings' });
    for (let i = 0; i < 6; i++) await (i % 2 === 0 ? main : settings).addPatient(patientInput());
    const events = await rows<{ device_id: string; seq: number }>('SELECT device_id, seq FROM activities ORDER BY seq');
    expect(events.map((event) => event.seq)).toEqual([1, 2, 3, 4, 5, 6]);
    expect(new Set(events.map((event) => event.device_id)).size).toBe(1);
  });
});
