// Sending a long run of small statements (an import's rows) a batch at a time: each request to the
// SQL service carries many statements, so that the host's main loop, which carries every request
// and its answer, is not held by one round trip a statement. The statements go in the order of
// their items, the batches one after the other (sendInOrder), so the database sees exactly what it
// would see if each statement were sent and awaited on its own.
import { sendInOrder, sent } from '../common/requestsInOrder';
import type { BatchResult, BatchStatement, Database, ExecuteResult, SqlValue } from './connection';

/** What an item comes to: a result known without a statement, or its statement and what its
 *  answer comes to. */
export type PlannedStatement<R> = { known: R } | { statement: BatchStatement; settle(answer: BatchResult): R };

/** An item whose statement answers its rows. */
export function selecting<T, R>(query: string, values: readonly SqlValue[], settle: (rows: T[]) => R): PlannedStatement<R> {
  return { statement: { query, values, rows: true }, settle: (answer) => settle(answer as T[]) };
}

/** An item whose statement answers what it changed. */
export function executing<R>(query: string, values: readonly SqlValue[], settle: (result: ExecuteResult) => R): PlannedStatement<R> {
  return { statement: { query, values }, settle: (answer) => settle(answer as ExecuteResult) };
}

export interface BatchSending<R> {
  /** Read before each batch; true stops the sending. */
  stopped?(): boolean;
  /** Plans item i: its statement, or its result when it needs none. */
  plan(i: number): Promise<PlannedStatement<R>>;
  /** Takes each item's result, in the order of the items. */
  take(result: R, i: number): void;
  /** Whether every item up to item i must be answered before the next one is planned: its batch
   *  ends with it. */
  waitsAfter?(i: number): boolean;
  /** The most statements a batch holds; the size of its texts ends it sooner (BATCH_TEXT). */
  statementsPerBatch: number;
  /** How many batches may be unanswered at once. */
  inFlight: number;
  /** Gives the page's thread back between two batches once the sending has held it this long. */
  sliceMs?: number;
}

/** The length of the texts (queries and text values) past which a batch ends: the host decodes each
 *  request on its main loop, where a request of a megabyte of long rows would hold a script's
 *  answer several milliseconds. */
export const BATCH_TEXT = 256 * 1024;

/** The length a statement adds to its request, near enough: its query and its values. */
function textLength({ query, values = [] }: BatchStatement): number {
  let length = query.length;
  for (const value of values) length += typeof value === 'string' ? value.length : 8;
  return length;
}

/** Plans `count` items in order, sends their statements a batch at a time, at most `inFlight`
 *  batches unanswered, and takes the results in order. Stops between two batches when `stopped`
 *  says so (answers true once the batches sent have been answered), or at the first failure, which
 *  it throws once every batch sent has been answered: what was sent stays done. A batch that fails
 *  gives its failing statement's error; the items of that batch are not taken. */
export async function sendInBatches<R>(db: Database, count: number, sending: BatchSending<R>): Promise<boolean> {
  let next = 0;
  /** Whether batch j ended at an item that waits for every answer before it. */
  const endsWaiting: boolean[] = [];
  // A batch holds one item or more, so there are at most `count` of them.
  await sendInOrder<{ first: number; results: R[] }>(count, sending.inFlight, {
    stopped: () => next >= count || sending.stopped?.() === true,
    send: async (j) => {
      const first = next;
      const items: Array<PlannedStatement<R>> = [];
      const statements: BatchStatement[] = [];
      let text = 0;
      let waits = false;
      while (next < count && !waits && statements.length < sending.statementsPerBatch && text < BATCH_TEXT) {
        const item = await sending.plan(next);
        items.push(item);
        if ('statement' in item) {
          statements.push(item.statement);
          text += textLength(item.statement);
        }
        waits = sending.waitsAfter?.(next) === true;
        next += 1;
      }
      endsWaiting[j] = waits;
      const answer = statements.length > 0 ? db.batch(statements) : Promise.resolve([]);
      return sent(answer, (answers) => {
        let k = 0;
        return { first, results: items.map((item) => ('known' in item ? item.known : item.settle(answers[k++]))) };
      });
    },
    take: ({ first, results }) => results.forEach((result, k) => sending.take(result, first + k)),
    waitsAfter: (j) => endsWaiting[j],
    sliceMs: sending.sliceMs,
  });
  return next < count;
}
