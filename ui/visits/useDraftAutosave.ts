// The quiet saving of a draft item: 1200 ms after the last change of its values or price (the
// load counts as a change, so an opened draft is written once even when nothing is typed), and
// once more on leaving the screen. Each save writes the detail row and the item's price at the
// same time, without waiting, from references to the latest values, and only while the item is a
// draft and no finalisation has begun. A price text that is refused is not written: the item keeps
// the price stored last until the text is an amount again.
import { useCallback, useEffect, useRef } from 'react';
import { updateSessionService } from '../data';
import { priceFromText } from './priceFromText';
import { saveSessionServiceDetail, type ServiceDetailValues } from './saveSessionServiceDetail';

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

  const saveDraft = useCallback(() => {
    const { draftId, kind, consultation, pediatric, notes, price } = latest.current;
    if (draftId === null || statusRef.current !== 'draft' || finalizingRef.current) return;
    saveSessionServiceDetail(draftId, kind ?? '', { consultation, pediatric, notes }).catch((error) =>
      console.error('[service form] saving the draft failed:', error),
    );
    const amount = priceFromText(price);
    updateSessionService(draftId, amount === null ? { status: 'draft' } : { price: amount, status: 'draft' }).catch((error) =>
      console.error('[service form] saving the draft price failed:', error),
    );
  }, []);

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
