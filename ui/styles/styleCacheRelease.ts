// The webview keeps an entry of its style cache for every element it has drawn whose style
// attribute declares or reads custom properties, and keeps it after the element has left the
// page, for as long as the page lives. The toolkit sets its components' variables that way
// (`--stack-gap: …`, `--button-color: …`), so each screen, dialog or list shown left a few
// kilobytes a component behind: over a working day hundreds of megabytes, which only loading the
// page again gave back. The cache is emptied whenever the page's fonts change. So once enough such
// elements have left the page, and it has been quiet for a moment, a font face that no text uses
// is put into the page's fonts, or taken out again: nothing is drawn differently, and the next
// frame styles the page without the old entries (some 40 ms for a screen of the main window,
// hence only in a pause, and at most once per so many elements gone).

/** Elements with custom properties in their style attribute that leave before the cache is
 *  emptied (a screen of the main window has 15 to 40 of them, a dialog 10 to 30). */
export const RELEASE_AFTER_ELEMENTS = 150;
/** The pause after the last of them left. */
export const RELEASE_QUIET_MS = 1_000;
/** The longest wait once enough have left, when the page is never quiet that long. */
export const RELEASE_LONGEST_WAIT_MS = 10_000;

/** The family of the face that is put in and taken out; no text names it. */
export const RELEASE_FONT_FAMILY = 'sanvelora-style-cache-release';

const CUSTOM_STYLED = '[style*="--"]';

function customStyledIn(node: Node): number {
  if (!(node instanceof Element)) return 0;
  return (node.matches(CUSTOM_STYLED) ? 1 : 0) + node.querySelectorAll(CUSTOM_STYLED).length;
}

/** Changes the page's fonts once: the face is added when it is not there, removed when it is. */
function changeFonts(page: Document, face: FontFace): void {
  const fonts = page.fonts;
  if (fonts.has(face)) fonts.delete(face);
  else fonts.add(face);
}

/**
 * Watches the page for elements with custom properties in their style attribute leaving it, and
 * empties the style cache as described above. Answers the function that stops watching. A page
 * without font faces to change (outside a browser) is not watched.
 */
export function releaseStyleCacheAsElementsLeave(page: Document = document): () => void {
  const view = page.defaultView;
  if (!view || !page.fonts || typeof view.FontFace !== 'function') return () => undefined;
  const face = new view.FontFace(RELEASE_FONT_FAMILY, `local("${RELEASE_FONT_FAMILY}")`);
  let left = 0;
  let quiet: number | undefined;
  let longest: number | undefined;

  const release = () => {
    view.clearTimeout(quiet);
    view.clearTimeout(longest);
    quiet = longest = undefined;
    left = 0;
    changeFonts(page, face);
  };

  const observer = new view.MutationObserver((records) => {
    let gone = 0;
    for (const record of records) for (const node of record.removedNodes) gone += customStyledIn(node);
    if (gone === 0) return;
    left += gone;
    if (left < RELEASE_AFTER_ELEMENTS) return;
    view.clearTimeout(quiet);
    quiet = view.setTimeout(release, RELEASE_QUIET_MS);
    longest ??= view.setTimeout(release, RELEASE_LONGEST_WAIT_MS);
  });
  observer.observe(page.documentElement, { childList: true, subtree: true });

  return () => {
    observer.disconnect();
    view.clearTimeout(quiet);
    view.clearTimeout(longest);
  };
}
