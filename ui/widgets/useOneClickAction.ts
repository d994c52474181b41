// One run of an action per click sequence: for the controls that create, end, cancel, import,
// export or reset something, where a second click must not do it twice.
import { useCallback, useLayoutEffect, useRef, useState } from 'react';

export interface OneClickOptions {
  /**
   * Whether the place of the control is showing: the dialog it is in is open, or the screen's
   * part that offers it is shown. A dialog stays mounted, its button live, while it fades out
   * after its action; the control is held from the first click until this next turns true (a
   * new opening), or until the component unmounts (the screen has moved on). Default: always
   * showing, so a success holds the control as long as it is mounted.
   */
  opened?: boolean;
  /**
   * The control stays on screen to be used again (an export, a retry): the hold ends with the
   * work, which therefore lasts until what tells its outcome has been closed.
   */
  reusable?: boolean;
}

/** What the work answers: `false` when it failed and has told so (its promise settling once the
 *  telling has ended); anything else when it is done. */
export type OneClickWork = () => Promise<boolean | void>;

export interface OneClickAction {
  /** Draw the control busy and disabled. */
  busy: boolean;
  /**
   * Runs `work` unless the control is held. A failure (an answer of `false`, or a rejection,
   * handed to `failed`, or rethrown without it) gives the control back, so that the user may
   * try again; a success keeps it held (see the options). A failure is given back once what
   * tells it has ended (`failed`'s promise, or the work's own when it answers `false`): a
   * second click of a double click on a write that fails at once then finds the control held,
   * rather than trying again behind the message.
   */
  run: (work: OneClickWork, failed?: (error: unknown) => void | Promise<void>) => Promise<void>;
}

export function useOneClickAction({ opened = true, reusable = false }: OneClickOptions = {}): OneClickAction {
  const [busy, setBusy] = useState(false);
  // The guard itself: a second click that arrives before the control is drawn busy (a state
  // change is seen only by the next render) finds it taken.
  const held = useRef(false);
  // Each opening is a showing of its own: a run of an earlier one that ends later leaves the
  // control of the new one alone.
  const showing = useRef(0);
  const wasOpened = useRef(opened);

  // A layout effect, so that the control is usable again before the new opening is painted.
  useLayoutEffect(() => {
    if (opened && !wasOpened.current) {
      showing.current += 1;
      held.current = false;
      setBusy(false);
    }
    wasOpened.current = opened;
  }, [opened]);

  const run = useCallback(
    async (work: OneClickWork, failed?: (error: unknown) => void | Promise<void>) => {
      if (held.current) return;
      held.current = true;
      setBusy(true);
      const mine = showing.current;
      const giveBack = () => {
        if (showing.current !== mine) return;
        held.current = false;
        setBusy(false);
      };
      let done: boolean;
      try {
        done = (await work()) !== false;
      } catch (error) {
        if (!failed) {
          giveBack();
          throw error;
        }
        try {
          await failed(error);
        } finally {
          giveBack();
        }
        return;
      }
      if (!done || reusable) giveBack();
    },
    [reusable],
  );

  return { busy, run };
}
