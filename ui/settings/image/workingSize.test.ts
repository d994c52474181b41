import { expect, it } from 'vitest';
import { WORKING_SIDE, fitWithin } from './workingSize';

it.each([
  ['a picture within the side, kept', 2048, 1000, null],
  ['a wide photo, its width brought to the side', 8000, 6000, { width: WORKING_SIDE, height: 1536 }],
  ['a tall photo, its height brought to the side', 3000, 9000, { width: 683, height: WORKING_SIDE }],
  ['a thin strip, at least one pixel high', 100_000, 10, { width: WORKING_SIDE, height: 1 }],
])('%s', (_, width, height, expected) => {
  expect(fitWithin(width, height, WORKING_SIDE)).toEqual(expected);
});
