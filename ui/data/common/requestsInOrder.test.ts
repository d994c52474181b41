import { expect, it } from 'vitest';
import { sendInOrder } from './requestsInOrder';

/** Items planned without a request: the sending never waits for the host, so only `sliceMs` lets
 *  a timer of the page run before it ends. */
async function timerRunsDuring(sliceMs: number | undefined): Promise<boolean> {
  let timerRan = false;
  let ranDuring = false;
  setTimeout(() => (timerRan = true), 0);
  await sendInOrder(2000, 32, {
    send: async () => {
      const until = performance.now() + 0.01;
      while (performance.now() < until) {
        // a little work for each item
      }
      return { known: 'added' };
    },
    take: () => {
      if (timerRan) ranDuring = true;
    },
    sliceMs,
  });
  return ranDuring;
}

it('gives the thread back for a task once it has held it for the slice, and not without one', async () => {
  expect(await timerRunsDuring(undefined)).toBe(false);
  expect(await timerRunsDuring(2)).toBe(true);
});
