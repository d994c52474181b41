// A test window with the record modules (patients, visits, services, …) loaded beside the core,
// all from the same fresh copy of the data store, on a fixed clock and fixed UUIDs.
import type { SqlHost } from '../../testSupport/sqlHost';
import type { PatientInput } from '../records/patients';
import { openWindow, sequentialUuids, type WindowOptions } from './window';

async function loadRecordModules() {
  const [patients, guardians, visits, visitServices, serviceDetails, suggestions, catalogue, pediatric, calendar, localDates] =
    await Promise.all([
      import('../records/patients'),
      import('../records/guardians'),
      import('../records/visits'),
      import('../records/visitServices'),
      import('../records/serviceDetails'),
      import('../records/suggestions'),
      import('../records/catalogue'),
      import('../records/pediatric'),
      import('../records/calendarSeam'),
      import('../common/localDates'),
    ]);
  return { patients, guardians, visits, visitServices, serviceDetails, suggestions, catalogue, pediatric, calendar, localDates };
}

export type TestStore = Awaited<ReturnType<typeof openWindow>> &
  Awaited<ReturnType<typeof loadRecordModules>> & {
    /** Moves the window's clock to the instant given (milliseconds or a text with a zone). */
    setNow(at: number | string): void;
  };

export interface StoreOptions extends WindowOptions {
  /** The window's clock at start; default 2024-05-01T10:00:00.000Z. */
  now?: number | string;
  uuidPrefix?: string;
}

let opening: Promise<unknown> = Promise.resolve();
let storeCount = 0;

/** Opens a window and loads the record modules into its copy before any other window can reset
 *  the module registry. Windows opened this way open one after the other. */
export function openStore(host: SqlHost, options: StoreOptions = {}): Promise<TestStore> {
  const next = opening.then(async () => {
    const win = await openWindow(host, options);
    const records = await loadRecordModules();
    let current = 0;
    const setNow = (at: number | string) => {
      current = typeof at === 'number' ? at : Date.parse(at);
      if (Number.isNaN(current)) throw new Error(`not an instant: ${at}`);
    };
    setNow(options.now ?? '2024-05-01T10:00:00.000Z');
    win.time.setClock(() => current);
    // Each window its own prefix, so that two windows of one test never make the same sync id.
    storeCount += 1;
    win.uuid.setUuidSource(sequentialUuids(options.uuidPrefix ?? `b${storeCount.toString(16).padStart(7, '0')}`));
    return { ...win, ...records, setNow };
  });
  opening = next.catch(() => undefined);
  return next;
}

let personalNumbers = 0;

/** A complete registration record, each optional field an empty text as the registration screen
 *  passes it. */
export function patientInput(overrides: Partial<PatientInput> = {}): PatientInput {
  return {
    firstName: 'Arta',
    lastName: 'Hoxha',
    personalNumber: `PN-${String(++personalNumbers).padStart(6, '0')}`,
    dateOfBirth: '2019-03-04',
    gender: 'female',
    email: '',
    phone: '',
    city: 'Tiranë',
    bloodType: '',
    allergies: '',
    medicalHistory: '',
    parentName: '',
    ...overrides,
  };
}
