// A user action stopped dead after any of its statements (the SQL service killed, as by a crash,
// a power cut or the window closed mid-write) leaves the file as it was before the action or as
// the whole action makes it, never in between.
import { describe, expect, it } from 'vitest';

import { dumpDatabase } from '../testing/dump';
import { useHostsOnFolders } from '../testing/hostsOnFolders';
import { openStore, patientInput } from '../testing/store';
import { openRawDatabase } from '../testing/window';
import type { SqlHost } from '../../testSupport/sqlHost';

type Surface = typeof import('../index');

const { newFolder, startHost, copyOf } = useHostsOnFolders('cut');

/** The main window on the folder's file, its set-up done, on a fixed clock and fixed UUIDs so
 *  that every run writes the same rows. */
async function openSurface(host: SqlHost, { setsUp = false } = {}): Promise<Surface> {
  await openStore(host, { label: 'main', uuidPrefix: 'e0000000', now: '2024-05-02T08:30:00.000Z' });
  const surface = await import('../index');
  // The copies of a file set up already only check its mark, so that each run is quick.
  if (!setsUp) surface.skipSetUpOfMarkedFile();
  await surface.initDatabase();
  return surface;
}

/** The whole file, with the database's own time stamps (which follow the wall clock) masked. */
async function contents(host: SqlHost): Promise<string> {
  const text = await dumpDatabase(await openRawDatabase(host, 'reader'));
  return text.replace(/\d{4}-\d\d-\d\d \d\d:\d\d:\d\d/g, 'stamp');
}

interface Case {
  /** Writes what the action needs and answers what it acts on. */
  prepare(surface: Surface): Promise<number>;
  act(surface: Surface, id: number): Promise<unknown>;
}

const cases: Record<string, Case> = {
  'registering a patient with two guardians': {
    prepare: async () => 0,
    act: (surface) =>
      surface.registerPatientWithGuardians(patientInput({ personalNumber: 'PN-CUT-1' }), {
        removed: [],
        written: [{ guardian: { name: 'Drita Hoxha', isPrimary: true } }, { guardian: { name: 'Ilir Hoxha', sortOrder: 1 } }],
      }),
  },
  'booking a visit': {
    prepare: (surface) => surface.addPatient(patientInput({ personalNumber: 'PN-CUT-2' })),
    act: (surface, patientId) =>
      surface.createSession({ patientId, scheduledAt: '2024-05-03T09:00', scheduledDurationMinutes: 30 }),
  },
  'checking a visit out': {
    prepare: async (surface) => {
      const patientId = await surface.addPatient(patientInput({ personalNumber: 'PN-CUT-3' }));
      const visitId = await surface.getOrStartSessionForPatient(patientId);
      await surface.startSession(visitId);
      return visitId;
    },
    act: (surface, visitId) => surface.endSession(visitId),
  },
  'cancelling a visit': {
    prepare: async (surface) => {
      const patientId = await surface.addPatient(patientInput({ personalNumber: 'PN-CUT-4' }));
      return surface.createSession({ patientId, scheduledAt: '2024-05-03T09:00' });
    },
    act: (surface, visitId) => surface.cancelSession(visitId),
  },
};

describe('an action cut off after any of its statements', () => {
  it.each(Object.keys(cases))('%s leaves none of it or all of it', async (name) => {
    const { prepare, act } = cases[name];
    const template = await newFolder();
    const setUp = await startHost(template);
    const id = await prepare(await openSurface(setUp, { setsUp: true }));
    const before = await contents(setUp);
    await setUp.stop();

    /** A copy of the prepared file, opened by a new host. */
    const fresh = async () => startHost(await copyOf(template));

    // The whole action, and the number of statements it sends.
    const whole = await fresh();
    const surface = await openSurface(whole);
    let sent = 0;
    whole.onRequest(() => (sent += 1));
    await act(surface, id);
    const statements = sent;
    const after = await contents(whole);
    expect(after).not.toBe(before);

    for (let answered = 1; answered < statements; answered++) {
      const host = await fresh();
      const cut = await openSurface(host);
      const killed = host.killAfterAnswers(answered);
      await Promise.allSettled([act(cut, id), killed]);
      const reader = await startHost(host.dataDir);
      const found = await contents(reader);
      expect([before, after], `cut after ${answered} of ${statements} statements`).toContain(found);
    }
  });
});
