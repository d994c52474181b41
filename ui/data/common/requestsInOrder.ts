// Sending many requests to the SQL service without waiting for each answer before the next. The
// connection's worker runs a window's requests one at a time in the order they were sent, so the
// database sees exactly what it would see if each were awaited; only the round trips overlap.

/** One item's request on its way, and what its answer comes to once it is back. */
export interface Sent<R> {
  answer: Promise<unknown>;
  settle(answer: unknown): R;
}

/** What an item comes to: a result known without a request, or its request. */
export type Planned<R> = { known: R } | Sent<R>;

export function sent<T, R>(answer: Promise<T>, settle: (answer: T) => R): Planned<R> {
  return { answer, settle: settle as (answer: unknown) => R };
}

export interface InOrderSending<R> {
  /** Read before each item is sent; true stops the sending. */
  stopped?(): boolean;
  /** Plans item i and sends its request, if it has one. */
  send(i: number): Promise<Planned<R>>;
  /** Takes each item's result, in the order of the items. */
  take(result: R, i: number): void;
  /** Whether every item up to item i must be answered before the next one is sent. */
  waitsAfter?(i: number): boolean;
  /** Gives the page's thread back for a task of its own once the sending has held it this many
   *  milliseconds in one go: answers that come in together are otherwise all taken, and the next
   *  items planned and sent, in one long task, while input and drawing wait. */
  sliceMs?: number;
}

/** Resolves in a task of its own, after what the thread has waiting. */
const nextTask = () => new Promise<void>((resolve) => setTimeout(resolve, 0));

/** Sends `count` items one after the other, at most `limit` unanswered at once, and takes their
 *  results in order. Stops sending when `stopped` says so (answers true once the items sent have
 *  been answered), or at the first failure, which it throws once every item sent has been
 *  answered: what was sent stays done. */
export async function sendInOrder<R>(count: number, limit: number, sending: InOrderSending<R>): Promise<boolean> {
  type Answered = { answer: unknown } | { failure: unknown };
  const waiting: Array<{ i: number; settle: (answer: unknown) => R; answered: Promise<Answered> }> = [];
  let failure: { error: unknown } | null = null;
  const takeOldest = async () => {
    const { i, settle, answered } = waiting.shift()!;
    const settled = await answered;
    if (failure !== null) return;
    if ('failure' in settled) failure = { error: settled.failure };
    else sending.take(settle(settled.answer), i);
  };
  let stopped = false;
  let sliceStart = performance.now();
  try {
    for (let i = 0; i < count && failure === null; i++) {
      if (sending.sliceMs !== undefined && performance.now() - sliceStart >= sending.sliceMs) {
        await nextTask();
        sliceStart = performance.now();
      }
      if (sending.stopped?.()) {
        stopped = true;
        break;
      }
      const planned = await sending.send(i);
      if ('known' in planned) {
        waiting.push({ i, settle: () => planned.known, answered: Promise.resolve({ answer: null }) });
      } else {
        const answered = planned.answer.then(
          (answer): Answered => ({ answer }),
          (error: unknown): Answered => ({ failure: error }),
        );
        waiting.push({ i, settle: planned.settle, answered });
      }
      const full = sending.waitsAfter?.(i) ? 1 : limit;
      const waitedFrom = performance.now();
      while (waiting.length >= full && failure === null) await takeOldest();
      // A wait of more than a moment was a wait for the host: the thread was free meanwhile.
      if (performance.now() - waitedFrom > 1) sliceStart = performance.now();
    }
  } catch (error) {
    failure ??= { error };
  }
  while (waiting.length > 0) await takeOldest();
  if (failure !== null) throw (failure as { error: unknown }).error;
  return stopped;
}
