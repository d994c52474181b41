// The visit, its services and its total, read together on opening, whenever the visit id changes
// and after each change the screen makes. Only the latest load is applied: an answer for a visit
// no longer shown (or overtaken by a newer load) is dropped, so one visit's services never appear
// under another's header.
import { useCallback, useEffect, useRef, useState } from 'react';
import { getSessionById, getSessionCharges, getSessionServices, type Session, type SessionService } from '../data';

interface VisitLoad {
  /** The id the shown values belong to; null before the first load has been applied. */
  loadedId: number | null;
  visit: Session | null;
  items: SessionService[];
  charges: number;
}

const NOTHING: VisitLoad = { loadedId: null, visit: null, items: [], charges: 0 };

export function useVisitLoad(sessionId: number, onLoaded: (visit: Session | null) => void) {
  const [shown, setShown] = useState<VisitLoad>(NOTHING);
  const latest = useRef(0);
  const currentId = useRef(sessionId);
  currentId.current = sessionId;
  const loaded = useRef(onLoaded);
  loaded.current = onLoaded;

  /** Reads the shown visit again; rejects when a read fails (nothing shown changes then). */
  const reload = useCallback(async (): Promise<void> => {
    const id = currentId.current;
    const load = ++latest.current;
    const [visit, items, charges] = await Promise.all([getSessionById(id), getSessionServices(id), getSessionCharges(id)]);
    if (load !== latest.current) return;
    setShown({ loadedId: id, visit, items, charges });
    loaded.current(visit);
  }, []);

  /** Marks the shown visit as ended at the given instant, for when its end was stored but the
   *  reload after it failed. */
  const markEnded = useCallback((endedAt: string) => {
    setShown((before) => (before.visit === null ? before : { ...before, visit: { ...before.visit, endedAt } }));
  }, []);

  useEffect(() => {
    reload().catch((error: unknown) => console.error('[visits] the visit could not be loaded:', error));
  }, [sessionId, reload]);

  // Loading, as far as the screen shows it: nothing has been read for this visit yet. A reload of
  // the same visit keeps its values (and any open dialog) on screen.
  const loading = shown.loadedId !== sessionId;
  return { ...shown, loading, reload, markEnded };
}
