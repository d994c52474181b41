// The patient record's data and its three loads. An answer is kept only while the patient it was
// asked for is still the one shown: one that arrives after the patient id changed, or after the
// screen left, is dropped, so that one patient's visit, guardians or activity never show under
// another's name.
import { useCallback, useEffect, useRef, useState } from 'react';
import {
  getPatientActivityTimeline,
  getPatientActivityTimelineCount,
  getPatientGuardians,
  getPatientLastAssessment,
  getPatientOverview,
  getPatientSessions,
  getSessionById,
  getSessionCharges,
  getSessionServices,
  initDatabase,
  type ActivityEntry,
  type Guardian,
  type PatientOverview,
  type Session,
  type SessionService,
  type TextStart,
} from '../data';
import { currentVisitOf } from './patientVisits';

/** Entries of the activity feed asked for at first and added by each "More". */
export const ACTIVITY_PAGE_SIZE = 8;

export interface PatientRecord {
  /** The patient, its long texts as their start: the editor and the history read it whole. */
  patient: PatientOverview | null;
  visits: Session[];
  /** The start of the newest consultation's assessment. */
  lastAssessment: TextStart | null;
  guardians: Guardian[];
  loading: boolean;
  currentVisit: Session | null;
  visitItems: SessionService[];
  visitTotal: number;
  activities: ActivityEntry[];
  activityTotal: number;
  activityLimit: number;
  activityLoading: boolean;
}

const EMPTY_RECORD: PatientRecord = {
  patient: null,
  visits: [],
  lastAssessment: null,
  guardians: [],
  loading: true,
  currentVisit: null,
  visitItems: [],
  visitTotal: 0,
  activities: [],
  activityTotal: 0,
  activityLimit: ACTIVITY_PAGE_SIZE,
  activityLoading: false,
};

type VisitPart = Pick<PatientRecord, 'currentVisit' | 'visitItems' | 'visitTotal'>;

const NO_VISIT: VisitPart = { currentVisit: null, visitItems: [], visitTotal: 0 };

async function readVisit(visitId: number): Promise<VisitPart> {
  const [currentVisit, visitItems, visitTotal] = await Promise.all([
    getSessionById(visitId),
    getSessionServices(visitId),
    getSessionCharges(visitId),
  ]);
  return { currentVisit, visitItems, visitTotal };
}

export interface PatientRecordLoads {
  reloadAll: () => Promise<void>;
  loadVisit: (visitId: number) => Promise<void>;
  loadActivity: (limit: number) => Promise<void>;
}

export function usePatientRecord(patientId: number): [PatientRecord, PatientRecordLoads] {
  const [record, setRecord] = useState(EMPTY_RECORD);
  /** The patient whose record is shown; null once the screen has left. */
  const shown = useRef<number | null>(null);
  const isShown = useCallback(() => shown.current === patientId, [patientId]);
  const update = useCallback(
    (changes: Partial<PatientRecord>) => {
      if (isShown()) setRecord((previous) => ({ ...previous, ...changes }));
    },
    [isShown],
  );

  const loadVisit = useCallback(async (visitId: number) => update(await readVisit(visitId)), [update]);

  const loadActivity = useCallback(
    async (limit: number) => {
      update({ activityLoading: true });
      try {
        const [activities, activityTotal] = await Promise.all([
          getPatientActivityTimeline(patientId, 0, limit),
          getPatientActivityTimelineCount(patientId),
        ]);
        update({ activities, activityTotal, activityLimit: limit });
      } finally {
        update({ activityLoading: false });
      }
    },
    [patientId, update],
  );

  const reloadAll = useCallback(async () => {
    update({ loading: true });
    const [patient, visits, lastAssessment, guardians] = await Promise.all([
      getPatientOverview(patientId),
      getPatientSessions(patientId),
      getPatientLastAssessment(patientId),
      getPatientGuardians(patientId),
    ]);
    if (!isShown()) return;
    // The spinner stays until the visit in progress is read too, so that the record never shows
    // for a moment as having none. Should that read fail, the record shows with the visit as it was.
    const current = currentVisitOf(visits);
    try {
      const visit = current ? await readVisit(current.id) : NO_VISIT;
      update({ patient, visits, lastAssessment, guardians, ...visit, loading: false });
    } catch (error) {
      update({ patient, visits, lastAssessment, guardians, loading: false });
      throw error;
    }
    await loadActivity(ACTIVITY_PAGE_SIZE);
  }, [patientId, isShown, update, loadActivity]);

  useEffect(() => {
    shown.current = patientId;
    setRecord(EMPTY_RECORD);
    initDatabase()
      .then(reloadAll)
      .catch((error: unknown) => console.error('[patient] the record could not be loaded:', error));
    return () => {
      shown.current = null;
    };
  }, [patientId, reloadAll]);

  return [record, { reloadAll, loadVisit, loadActivity }];
}
