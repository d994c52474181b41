// The patient history's PDF bytes, rendered slice by slice. The renderer lays out again all that
// is left of a document at each page break, so one render of a long history costs time by the
// square of its pages; slices of a few pages each keep that cost bounded, and their pages are
// joined into one file that is the document rendered whole, page for page.
//
// The renderer fills a page from what is left at its top and nothing else. So a slice that stops
// early draws the pages before its last encounter's last page as the whole document does, and the
// next slice starts with the encounter at the top of the first page not kept: when that
// encounter starts the page, it starts the slice; when it runs on from a page above, the slice
// places it where it started there, behind a blank, and the pages the slice draws before the
// kept one are left out, once they are seen to be drawn as the slice before drew them. Where the
// pieces fell is read from the layout the renderer hands to the document's `onRender` (data it
// marks as its own); without it, or when a slice does not take over where the one before
// stopped, the history is rendered whole. A history of up to FIRST_SLICE encounters is one render.
import { createElement, type ReactElement } from 'react';
import type { DocumentProps } from '@react-pdf/renderer';
import { readSliceLayout, type SliceLayout } from './historyLayout';
import { joinPdfPages, type PdfPageRange } from './joinPdfPages';
import { PatientHistoryPdf, type HistorySlice, type PatientHistoryPdfProps } from './PatientHistoryPdf';
import { renderPdf } from './printPdfDocument';

/** Pages a slice is sized to; its cost grows by their square, and the page or so drawn twice at
 *  each join is the price of a smaller one. */
const PAGES_PER_SLICE = 6;
/** Encounters of the first slice, before the rendered pages tell how many a page holds. */
const FIRST_SLICE = 20;

interface RenderedSlice {
  pdf: Uint8Array<ArrayBuffer>;
  layout: SliceLayout | null;
}

async function renderSlice(props: PatientHistoryPdfProps, slice: HistorySlice): Promise<RenderedSlice> {
  let laidOut: unknown;
  const onRender = (rendered: object) => {
    laidOut = (rendered as { _INTERNAL__LAYOUT__DATA_?: unknown })._INTERNAL__LAYOUT__DATA_;
  };
  const document = createElement(PatientHistoryPdf, { ...props, slice, onRender }) as ReactElement<DocumentProps>;
  const pdf = await renderPdf(document);
  return { pdf, layout: readSliceLayout(laidOut) };
}

interface Join {
  /** The pages of this slice kept end before this one. */
  keptEnd: number;
  next: HistorySlice;
  /** The pages the next slice draws before the first one it is kept from. */
  nextDrop: number;
}

/** Where a slice that stops before the last encounter hands over to the next, or null when it
 *  cannot (its kept pages would be none, or the next would start where this one did). */
export function joinAfter(layout: SliceLayout, slice: HistorySlice, drop: number, size: number): Join | null {
  const last = slice.to - 1;
  const keptEnd = Math.max(-1, ...layout.pieces.filter((piece) => piece.encounter === last).map((piece) => piece.page));
  if (keptEnd <= drop) return null;
  const atTop = layout.pieces.find((piece) => piece.page === keptEnd);
  if (!atTop || atTop.encounter <= slice.from) return null;
  const start = layout.pieces.find((piece) => piece.encounter === atTop.encounter)!;
  const spacer = start.top - layout.topMargin;
  // With nothing before it in the section, only an encounter at the top margin can be placed
  // as it was: the blank that would move it down would come before it.
  if (!start.afterSibling && Math.abs(spacer) > 1e-6) return null;
  return {
    keptEnd,
    next: { from: atTop.encounter, to: atTop.encounter + size, continued: { spacer: start.afterSibling ? spacer : null } },
    nextDrop: keptEnd - start.page,
  };
}

/** Whether a slice drew the pages it leaves out as the slice before drew them from its last
 *  encounter's top on: the same pieces at the same places, cut after the same lines. Only then
 *  does its first kept page start where the slice before stopped. */
export function replicates(before: SliceLayout, join: Join, after: SliceLayout): boolean {
  const start = join.keptEnd - join.nextDrop;
  const lead = join.next.from;
  const drawn = before.pieces.filter((piece) => piece.page >= start && piece.page < join.keptEnd && piece.encounter >= lead);
  const again = after.pieces.filter((piece) => piece.page < join.nextDrop);
  return (
    drawn.length === again.length &&
    drawn.every(
      (piece, i) =>
        again[i].encounter === piece.encounter &&
        again[i].page === piece.page - start &&
        Math.abs(again[i].top - piece.top) < 1e-3 &&
        again[i].lines.join() === piece.lines.join(),
    )
  );
}

const renderWhole = (props: PatientHistoryPdfProps) => renderPdf(createElement(PatientHistoryPdf, props) as ReactElement<DocumentProps>);

/** The history's PDF bytes, as `PatientHistoryPdf` rendered whole would give them, page for page. */
export async function renderPatientHistory(props: PatientHistoryPdfProps): Promise<Uint8Array<ArrayBuffer>> {
  const count = props.encounters.length;
  const ranges: PdfPageRange[] = [];
  let slice: HistorySlice = { from: 0, to: Math.min(count, FIRST_SLICE) };
  let drop = 0;
  let handover: { layout: SliceLayout; join: Join } | null = null;
  for (;;) {
    const { pdf, layout } = await renderSlice(props, slice);
    if (slice.to === count && ranges.length === 0) return pdf;
    // A layout this code cannot read, or a slice that did not take over where the one before
    // stopped: the history in one render, slow but right.
    if (!layout || (handover && !replicates(handover.layout, handover.join, layout))) {
      console.warn('[documents] the patient history could not be rendered in slices and is rendered whole');
      return renderWhole(props);
    }
    if (slice.to === count) {
      ranges.push({ pdf, first: drop, end: layout.pages });
      return joinPdfPages(ranges);
    }
    const size = Math.max(2, Math.ceil(((slice.to - slice.from) / layout.pages) * PAGES_PER_SLICE));
    const join = joinAfter(layout, slice, drop, size);
    if (!join) {
      slice = { ...slice, to: Math.min(count, slice.to + size) };
      continue;
    }
    ranges.push({ pdf, first: drop, end: join.keptEnd });
    handover = { layout, join };
    slice = { ...join.next, to: Math.min(count, join.next.to) };
    drop = join.nextDrop;
  }
}
