// A click timed in the page: from the click to the animation frame after the page first shows
// what the click was for, told by a condition on the document.
import type { WebDriver } from 'selenium-webdriver';

export interface ClickTimes {
  /** Milliseconds from the click to the first change of the page that meets the condition. */
  committed: number;
  /** To the animation frame that draws it. */
  painted: number;
  /** With a later condition: to the animation frame after the page first meets that one too. */
  later?: number;
}

// The conditions are bodies of functions of (document, expected); each is tested after every
// change of the page, the first also once before the click (it must not hold then).
const CLICK = `
  const [selector, condition, laterCondition, expected, done] = arguments;
  const holds = new Function('document', 'expected', condition).bind(null, document, expected);
  const laterHolds = laterCondition && new Function('document', 'expected', laterCondition).bind(null, document, expected);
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
  let times = null;
  const finish = () => {
    if (!times || times.painted === undefined || (laterHolds && times.later === undefined)) return;
    observer.disconnect();
    done(times);
  };
  const observer = new MutationObserver(() => {
    if (!times && holds()) {
      times = { committed: performance.now() - started };
      requestAnimationFrame(() => {
        times.painted = performance.now() - started;
        finish();
      });
    }
    if (times && laterHolds && times.laterSeen === undefined && laterHolds()) {
      times.laterSeen = true;
      requestAnimationFrame(() => {
        times.later = performance.now() - started;
        finish();
      });
    }
  });
  observer.observe(document.body, { subtree: true, childList: true, attributes: true, characterData: true });
  target.click();`;

/** Clicks the first element that `selector` finds and times it until `condition` (a function body
 *  of `document` and `expected`, returning true once the page shows the result) holds, and, when
 *  given, until `laterCondition` holds as well. */
export async function timeClick(
  driver: WebDriver,
  selector: string,
  condition: string,
  expected: unknown,
  laterCondition: string | null = null,
): Promise<ClickTimes> {
  const result = await driver.executeAsyncScript<ClickTimes & { error?: string }>(CLICK, selector, condition, laterCondition, expected);
  if (result.error) throw new Error(result.error);
  return result;
}
