// A list screen's data calls alone, as the benchmarks of the paged lists set them beside the
// screen: the page and the count statements asked for at once through the page bridge, as the
// screen asks for them for a search, or the page alone, as for a page step, after a pause of
// quiet in the page.
import type { WebDriver } from 'selenium-webdriver';
import type { Statement } from '../../ui/data/testing/statements';

// Timed from the end of the pause to the last answer.
const ALONE = `
  const [count, page, pause, done] = arguments;
  const db = 'sqlite:patients.db';
  const h = window.__host;
  setTimeout(() => {
    const started = performance.now();
    const asked = [h.invoke('sql.select', { db, ...page })];
    if (count) asked.push(h.invoke('sql.select', { db, ...count }));
    Promise.all(asked).then(
      ([rows]) => done({ ms: performance.now() - started, firstId: rows[0]?.id ?? null }),
      (e) => done({ error: String(e) }),
    );
  }, pause);`;

/** The milliseconds from the end of `pauseMs` of quiet to the answers (of the page alone when
 *  `count` is null), and the id of the page's first row (null when the page is empty); a failed
 *  call throws its error. */
export async function countAndPageAlone(
  driver: WebDriver,
  count: Statement | null,
  page: Statement,
  pauseMs: number,
): Promise<{ ms: number; firstId: number | null }> {
  const result = await driver.executeAsyncScript<{ ms: number; firstId: number | null; error?: string }>(ALONE, count, page, pauseMs);
  if (result.error) throw new Error(result.error);
  return result;
}
