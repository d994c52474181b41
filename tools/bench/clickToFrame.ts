// A click timed in the page: from the click to the animation frame after the page first shows
// what the click was for, told by a condition on the document.
import type { WebDriver } from 'selenium-webdriver';

export interface ClickTimes {
  /** Milliseconds from the click to the first change of the page that meets the condition. */
  committed: number;
  /** To the animation frame that draws it. */
  painted: number;
}

// The condition is the body of a function of (document, expected); it is tested after each
// change of the page, and once before the click (it must not hold then).
const CLICK = `
  const [selector, condition, expected, done] = arguments;
  const holds = new Function('document', 'expected', condition).bind(null, document, expected);
  if (holds()) {
    done({ error: 'the page already shows what the click is for' });
    return;
  }
  const target = document.querySelector(selector);
  if (!target || target.disabled) {
    done({ error: 'nothing to click at ' + selector });
    return;
  }
  const started = performance.now();
  const observer = new MutationObserver(() => {
    if (!holds()) return;
    const committed = performance.now() - started;
    observer.disconnect();
    requestAnimationFrame(() => done({ committed, painted: performance.now() - started }));
  });
  observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
  target.click();`;

/** Clicks the first element that `selector` finds and times it until `condition` (a function body
 *  of `document` and `expected`, returning true once the page shows the result) holds. */
export async function timeClick(driver: WebDriver, selector: string, condition: string, expected: unknown): Promise<ClickTimes> {
  const result = await driver.executeAsyncScript<ClickTimes & { error?: string }>(CLICK, selector, condition, expected);
  if (result.error) throw new Error(result.error);
  return result;
}
