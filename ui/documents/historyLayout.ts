// Where the encounters of a rendered history slice fell: read from the renderer's layout (the
// pages as laid out, which the document's `onRender` is told of), by the marks the history puts
// on its encounters and on the blank a slice may start with.
import { ENCOUNTER_MARK, SPACER_MARK } from './PatientHistoryPdf';

/** The part of the renderer's laid-out tree read here: boxes are placed from their parent's top. */
export interface LaidOutNode {
  type?: string;
  props?: Record<string, unknown>;
  box?: { top?: number; paddingTop?: number };
  lines?: unknown[];
  children?: LaidOutNode[];
}

/** One page's piece of an encounter: its top on the page, whether the section holds something
 *  before it on that page (the blank, or the piece of an earlier encounter), and the number of
 *  lines of each of its texts on the page, which tells where a page break cut it. */
export interface EncounterPiece {
  encounter: number;
  page: number;
  top: number;
  afterSibling: boolean;
  lines: number[];
}

export interface SliceLayout {
  pages: number;
  /** The page's top margin, where a section that runs on from the page before starts. */
  topMargin: number;
  pieces: EncounterPiece[];
}

function textLines(node: LaidOutNode, counts: number[] = []): number[] {
  if (node.type === 'TEXT') counts.push(node.lines?.length ?? 0);
  else for (const child of node.children ?? []) textLines(child, counts);
  return counts;
}

function collect(node: LaidOutNode, parentTop: number, page: number, pieces: EncounterPiece[]): void {
  const children = node.children ?? [];
  children.forEach((child, i) => {
    const top = parentTop + (child.box?.top ?? 0);
    const encounter = child.props?.[ENCOUNTER_MARK];
    if (typeof encounter === 'number') {
      pieces.push({ encounter, page, top, afterSibling: i > 0, lines: textLines(child) });
    } else if (child.props?.[SPACER_MARK] !== true) {
      collect(child, top, page, pieces);
    }
  });
}

/** The pieces of every encounter, page by page in the order drawn; null when the layout is not
 *  in the form read here. */
export function readSliceLayout(root: unknown): SliceLayout | null {
  const pages = (root as LaidOutNode | undefined)?.children;
  if (!Array.isArray(pages) || pages.length === 0) return null;
  const pieces: EncounterPiece[] = [];
  pages.forEach((page, i) => collect(page, page.box?.top ?? 0, i, pieces));
  const topMargin = pages[0].box?.paddingTop;
  if (typeof topMargin !== 'number') return null;
  return { pages: pages.length, topMargin, pieces };
}
