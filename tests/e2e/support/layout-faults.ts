// Looks over the document of the driver's current window for what a user cannot read or reach:
// text cut by the box that holds it or by the window's edge, a word broken across lines, text
// drawn over other text, controls past the window's edge, and a page that scrolls sideways. Each
// fault is one line naming the text or the control.
import type { WebDriver } from 'selenium-webdriver';

const SCRIPT = `
  const faults = [];
  const say = (text) => JSON.stringify(text.replace(/\\s+/g, ' ').trim().slice(0, 40));
  const width = document.documentElement.clientWidth;
  const height = document.documentElement.clientHeight;
  // With a modal dialog open only its layer is in sight.
  const modals = [...document.querySelectorAll('[role="dialog"][aria-modal="true"], [role="alertdialog"][aria-modal="true"]')]
    .filter((d) => d.getClientRects().length > 0);
  const root = modals.length > 0 ? modals[modals.length - 1] : document.body;
  // The floating layer an element belongs to (a portal), or the page.
  const layer = (element) => element.closest('[data-portal], [data-floating-ui-portal]') ?? document.body;
  const clips = (style, axis) => ['hidden', 'clip'].includes(axis === 'x' ? style.overflowX : style.overflowY);
  const scrolls = (style, axis) => ['auto', 'scroll'].includes(axis === 'x' ? style.overflowX : style.overflowY);
  const seen = (element) => {
    for (let up = element; up; up = up.parentElement) {
      const style = getComputedStyle(up);
      if (style.visibility === 'hidden' || style.display === 'none' || Number(style.opacity) === 0) return false;
    }
    return element.getClientRects().length > 0;
  };

  // Text nodes in sight, with the rectangle of each of their lines.
  const texts = [];
  const walker = document.createTreeWalker(root, NodeFilter.SHOW_TEXT, {
    acceptNode: (node) => node.data.trim() === '' || ['SCRIPT', 'STYLE', 'TEXTAREA', 'OPTION'].includes(node.parentElement.tagName)
      ? NodeFilter.FILTER_REJECT : NodeFilter.FILTER_ACCEPT,
  });
  for (let node = walker.nextNode(); node; node = walker.nextNode()) {
    const element = node.parentElement;
    if (!seen(element)) continue;
    const range = document.createRange();
    range.selectNodeContents(node);
    const lines = [...range.getClientRects()].filter((r) => r.width > 0.5 && r.height > 0.5);
    if (lines.length === 0) continue;
    // Text held back for a screen reader (a box of a pixel or none, clipped) is not in sight.
    let hiddenForSight = false;
    let cut = null;
    let scroller = null;
    for (let up = element; up && up !== document.documentElement; up = up.parentElement) {
      const style = getComputedStyle(up);
      const box = up.getBoundingClientRect();
      if ((clips(style, 'x') || clips(style, 'y')) && (box.width <= 1.5 || box.height <= 1.5)) { hiddenForSight = true; break; }
      if (style.clipPath !== 'none' && style.clipPath.startsWith('inset(50%')) { hiddenForSight = true; break; }
      if (style.position === 'absolute' && style.clip && style.clip.startsWith('rect(0')) { hiddenForSight = true; break; }
      const outX = lines.some((r) => r.left < box.left - 1 || r.right > box.right + 1);
      const outY = lines.some((r) => r.top < box.top - 1 || r.bottom > box.bottom + 1);
      if (cut === null && ((clips(style, 'x') && outX) || (clips(style, 'y') && outY))) cut = up;
      // Past a part that scrolls, the text is reached by scrolling it.
      if (scrolls(style, 'x') || scrolls(style, 'y')) { scroller = up; break; }
    }
    if (hiddenForSight) continue;
    const ellipsis = (up) => getComputedStyle(up).textOverflow === 'ellipsis' && up.closest('[title]') !== null;
    if (cut && !ellipsis(cut)) faults.push('cut text ' + say(node.data));
    else if (scroller === null && lines.some((r) => r.right > width + 1 || r.left < -1)) faults.push('text past the window\\'s edge ' + say(node.data));
    // A word over two lines: the box left it no room.
    const words = node.data.matchAll(/\\S{2,}/g);
    for (const word of words) {
      const part = document.createRange();
      part.setStart(node, word.index);
      part.setEnd(node, word.index + word[0].length);
      const tops = new Set([...part.getClientRects()].filter((r) => r.width > 0.5).map((r) => Math.round(r.top)));
      if (tops.size > 1) { faults.push('a word broken over lines ' + say(word[0]) + ' in ' + say(node.data)); break; }
    }
    texts.push({ node, element, lines, layer: layer(element) });
  }
  function* ancestors(element) { for (let up = element.parentElement; up && up !== document.body; up = up.parentElement) yield up; }

  // Whether both texts show at this point: it is in sight (not scrolled away or under the
  // window's edge), and nothing opaque lies between the upper text and the lower one (a list
  // that drops down over a form covers what is under it).
  const opaque = (element) => {
    const colour = getComputedStyle(element).backgroundColor.match(/[\\d.]+/g);
    return colour !== null && (colour.length < 4 || Number(colour[3]) > 0.9);
  };
  function bothInSight(one, other, x, y) {
    const stack = document.elementsFromPoint(x, y);
    const i = stack.findIndex((e) => one.contains(e) || e === one);
    const j = stack.findIndex((e) => other.contains(e) || e === other);
    if (i < 0 || j < 0) return false;
    const [upper, lower] = i < j ? [i, j] : [j, i];
    const below = i < j ? other : one;
    return !stack.slice(upper, lower).some((e) => !e.contains(below) && opaque(e));
  }

  // Text over text: lines of two texts in the same layer that cover each other.
  for (let i = 0; i < texts.length; i += 1) {
    for (let j = i + 1; j < texts.length; j += 1) {
      const a = texts[i];
      const b = texts[j];
      if (a.layer !== b.layer) continue;
      const over = a.lines.some((r) => b.lines.some((s) => {
        const x = Math.min(r.right, s.right) - Math.max(r.left, s.left);
        const y = Math.min(r.bottom, s.bottom) - Math.max(r.top, s.top);
        if (x <= 2 || y <= Math.min(r.height, s.height) * 0.3) return false;
        return bothInSight(a.element, b.element, (Math.max(r.left, s.left) + Math.min(r.right, s.right)) / 2, (Math.max(r.top, s.top) + Math.min(r.bottom, s.bottom)) / 2);
      }));
      if (over) faults.push('text over text ' + say(a.node.data) + ' and ' + say(b.node.data));
    }
  }

  // Controls a user cannot reach: past the window's edge with nothing that scrolls to them.
  for (const control of root.querySelectorAll('button, a[href], input, select, textarea, [role="button"], [role="tab"], [role="checkbox"], [role="switch"]')) {
    if (!seen(control)) continue;
    const box = control.getBoundingClientRect();
    if (box.width <= 1.5 && box.height <= 1.5) continue;
    if (box.right <= width + 1 && box.left >= -1) continue;
    if ([...ancestors(control)].some((up) => scrolls(getComputedStyle(up), 'x'))) continue;
    faults.push('a control past the window\\'s edge ' + say(control.getAttribute('aria-label') || control.textContent || control.dataset.testid || control.tagName));
  }
  const page = document.scrollingElement;
  if (page.scrollWidth > width + 1) faults.push('the window scrolls sideways by ' + Math.round(page.scrollWidth - width) + ' px');
  return [...new Set(faults)];
`;

/** The layout faults of the current window's document, one line each. */
export function layoutFaults(driver: WebDriver): Promise<string[]> {
  return driver.executeScript<string[]>(SCRIPT);
}
