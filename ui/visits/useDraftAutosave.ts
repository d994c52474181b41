// The quiet saving of a draft item: 1200 ms after the last change of its values or price (the
// load counts as a change, so an opened draft is written once even when nothing is typed), and
// once more on leaving the screen. Each save writes the detail row and the item's price as one
// write, without waiting, from references to the latest values, and only while the item is a
// draft and no finalisation has begun. A price text that is refused is not written: the item keeps
// the price stored last until the text is an amount again. A save that fails is told once, until a
// save succeeds again, so that a run of failures while the user types is one message.
import { useCallback, useEffect, useRef, useState } from 'react';
import { saveServiceEntryDraft } from '../data';
import { backgroundWrite } from '../widgets/tellUser';
import { priceFromText } from './priceFromText';
import type { ServiceDetailValues } from './serviceDetailValues';

export const DRAFT_SAVE_DELAY_MS = 1200;

export type ItemStatus = 'draft' | 'final';

export interface DraftState extends ServiceDetailValues {
  draftId: number | null;
  kind: string | null;
  status: ItemStatus | null;
  price: string;
}

export interface DraftAutosave {
  /** The item's status as the saves see it; set to "final" at once when the item becomes final. */
  statusRef: { current: ItemStatus | null };
  /** True from the start of a finalisation until it has ended. */
  finalizingRef: { current: boolean };
  cancelPendingSave: () => void;
}

export function useDraftAutosave(state: DraftState): DraftAutosave {
  const latest = useRef(state);
  latest.current = state;
  const statusRef = useRef(state.status);
  statusRef.current = state.status;
  const finalizingRef = useRef(false);
  const timer = useRef<ReturnType<typeof setTimeout> | null>(null);
  const [draftWrite] = useState(() => backgroundWrite('service form', 'sessions.messages.draftNotSaved'));

  const saveDraft = useCallback(() => {
    const { draftId, kind, consultation, pediatric, notes, price } = latest.current;
    if (draftId === null || statusRef.current !== 'draft' || finalizingRef.current) return;
    const amount = priceFromText(price);
    saveServiceEntryDraft(draftId, { kind: kind ?? '', consultation, pediatric, notes }, amount).then(
      () => draftWrite.succeeded(),
      (error: unknown) => draftWrite.failed(error),
    );
  }, [draftWrite]);

  const cancelPendingSave = useCallback(() => {
    if (timer.current !== null) clearTimeout(timer.current);
    timer.current = null;
  }, []);

  const { draftId, kind, status, consultation, pediatric, notes, price } = state;
  useEffect(() => {
    if (draftId === null || status !== 'draft') return;
    const pending = setTimeout(() => {
      timer.current = null;
      saveDraft();
    }, DRAFT_SAVE_DELAY_MS);
    timer.current = pending;
    return () => {
      clearTimeout(pending);
      if (timer.current === pending) timer.current = null;
    };
  }, [draftId, kind, status, consultation, pediatric, notes, price, saveDraft]);

  // On leaving the screen, whatever the way.
  useEffect(() => saveDraft, [saveDraft]);

  return { statusRef, finalizingRef, cancelPendingSave };
}
