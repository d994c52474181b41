// Where one slice of the history hands over to the next, and whether the next took over there, on
// laid-out pages made up for each case: a piece is [encounter, page, top, drawn after a sibling,
// the lines of its texts].
import { describe, expect, it } from 'vitest';
import type { SliceLayout } from './historyLayout';
import type { HistorySlice } from './PatientHistoryPdf';
import { joinAfter, replicates } from './renderPatientHistory';

type Piece = [number, number, number, boolean, number[]?];

const layout = (pieces: Piece[]): SliceLayout => ({
  pages: Math.max(...pieces.map(([, page]) => page)) + 1,
  topMargin: 48,
  pieces: pieces.map(([encounter, page, top, afterSibling, lines = [1]]) => ({ encounter, page, top, afterSibling, lines })),
});

describe('a slice of the history', () => {
  it('hands over to the encounter that runs onto its first page not kept, placed where it started', () => {
    const pages = layout([
      [0, 0, 274, false],
      [1, 0, 553, true],
      [1, 1, 48, false],
      [2, 1, 98, true],
      [3, 1, 377, true],
      [3, 2, 48, false],
      [4, 2, 200, true],
    ]);
    expect(joinAfter(pages, { from: 0, to: 5 }, 0, 6)).toEqual({
      keptEnd: 2,
      next: { from: 3, to: 9, continued: { spacer: 329 } },
      nextDrop: 1,
    });
  });

  it('hands over to the encounter that starts its first page not kept, with no blank and nothing left out', () => {
    const pages = layout([
      [2, 0, 48, false],
      [3, 0, 400, true],
      [3, 1, 48, false],
      [4, 2, 48, false],
      [5, 2, 300, true],
    ]);
    const slice: HistorySlice = { from: 2, to: 6, continued: { spacer: null } };
    expect(joinAfter(pages, slice, 1, 4)).toEqual({ keptEnd: 2, next: { from: 4, to: 8, continued: { spacer: null } }, nextDrop: 0 });
  });

  it.each<[string, Piece[], HistorySlice, number]>([
    ['its last encounter ends on a page it leaves out', [[3, 0, 48, false], [4, 0, 300, true], [5, 1, 48, false]], { from: 3, to: 6, continued: { spacer: 0 } }, 1],
    ['the encounter at the top of that page is its own first', [[0, 0, 274, false], [0, 1, 48, false], [0, 2, 48, false], [1, 2, 500, true]], { from: 0, to: 2 }, 0],
    ['that encounter starts a page below the top margin with nothing before it', [[0, 0, 274, false], [1, 0, 600, true], [2, 1, 300, false]], { from: 0, to: 3 }, 0],
  ])('does not hand over when %s', (_, pieces, slice, drop) => {
    expect(joinAfter(layout(pieces), slice, drop, 6)).toBeNull();
  });
});

describe('the slice after a handover', () => {
  // Encounter 3 started on page 1 at 377 and ran onto page 2, where the next slice takes over.
  const before = layout([
    [1, 0, 48, false],
    [2, 0, 98, true],
    [2, 1, 48, false],
    [3, 1, 377, true, [1, 3, 9]],
    [3, 2, 48, false, [4]],
    [4, 2, 200, true],
  ]);
  const join = joinAfter(before, { from: 1, to: 5 }, 0, 6)!;

  it.each<[string, Piece[], boolean]>([
    ['draws the encounter where it was, cut after the same lines', [[3, 0, 377, true, [1, 3, 9]], [3, 1, 48, false, [4]]], true],
    ['is not taken when the page break cut the encounter a line later', [[3, 0, 377, true, [1, 3, 10]], [3, 1, 48, false, [3]]], false],
    ['is not taken when it placed the encounter elsewhere', [[3, 0, 377.5, true, [1, 3, 9]], [3, 1, 48, false, [4]]], false],
    ['is not taken when it drew an encounter more on the page it leaves out', [[3, 0, 377, true, [1, 3, 9]], [4, 0, 790, true], [3, 1, 48, false, [4]]], false],
  ])('%s', (_, pieces, taken) => {
    expect(join).toMatchObject({ keptEnd: 2, nextDrop: 1 });
    expect(replicates(before, join, layout(pieces))).toBe(taken);
  });
});
