// A list screen's two data calls alone, as the benchmarks of the paged lists set them beside the
// screen: the count and the page statements asked for at once through the page bridge, as the
// screen asks for them, after a pause of quiet in the page.
import type { WebDriver } from 'selenium-webdriver';
import type { Statement } from '../../ui/data/testing/statements';

// Timed from the end of the pause to the second answer.
const ALONE = `
  const [count, page, pause, done] = arguments;
  const db = 'sqlite:patients.db';
  const h = window.__host;
  setTimeout(() => {
    const started = performance.now();
    Promise.all([h.invoke('sql.select', { db, ...count }), h.invoke('sql.select', { db, ...page })]).then(
      ([, rows]) => done({ ms: performance.now() - started, firstId: rows[0]?.id ?? null }),
      (e) => done({ error: String(e) }),
    );
  }, pause);`;

/** The milliseconds from the end of `pauseMs` of quiet to both answers, and the id of the page's
 *  first row (null when the page is empty); a failed call throws its error. */
export async function countAndPageAlone(
  driver: WebDriver,
  count: Statement,
  page: Statement,
  pauseMs: number,
): Promise<{ ms: number; firstId: number | null }> {
  const result = await driver.executeAsyncScript<{ ms: number; firstId: number | null; error?: string }>(ALONE, count, page, pauseMs);
  if (result.error) throw new Error(result.error);
  return result;
}
