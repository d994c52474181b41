// The reference percentiles a child's growth is drawn against: the 3rd, 50th and 97th
// percentiles of weight, length/height and head circumference for age, boys and girls, from
// birth to 60 months. They are constants of the program, frozen; the 25th and 75th percentiles
// are derived from them when a curve is drawn (withQuartiles.ts).

export type GrowthMetric = 'weight' | 'length' | 'headCircumference';
export type GrowthSex = 'male' | 'female';

export interface GrowthReferencePoint {
  /** Whole months since birth. */
  ageMonths: number;
  p3: number;
  p50: number;
  p97: number;
}

// Age in months, then boys' P3, P50, P97, then girls' P3, P50, P97, as the tables are laid out.
type TableRow = readonly [number, number, number, number, number, number, number];

const WEIGHT_KG: readonly TableRow[] = [
  [0, 2.5, 3.3, 4.4, 2.4, 3.2, 4.2],
  [3, 5.0, 6.4, 8.0, 4.5, 5.8, 7.5],
  [6, 6.4, 7.9, 9.8, 5.7, 7.3, 9.3],
  [9, 7.1, 8.9, 11.0, 6.5, 8.2, 10.5],
  [12, 7.7, 9.6, 11.8, 7.0, 8.9, 11.5],
  [15, 8.3, 10.3, 12.8, 7.6, 9.6, 12.4],
  [18, 8.8, 10.9, 13.7, 8.1, 10.2, 13.2],
  [21, 9.2, 11.5, 14.5, 8.6, 10.9, 14.0],
  [24, 9.7, 12.2, 15.3, 9.0, 11.5, 14.8],
  [30, 10.5, 13.3, 16.9, 9.9, 12.7, 16.5],
  [36, 11.3, 14.3, 18.3, 10.8, 13.9, 18.1],
  [42, 12.0, 15.3, 19.7, 11.6, 15.0, 19.7],
  [48, 12.7, 16.3, 21.2, 12.4, 16.1, 21.5],
  [54, 13.4, 17.3, 22.7, 13.2, 17.2, 23.3],
  [60, 14.1, 18.3, 24.2, 14.0, 18.2, 25.0],
];

const LENGTH_CM: readonly TableRow[] = [
  [0, 46.1, 49.9, 53.7, 45.4, 49.1, 52.9],
  [3, 57.3, 61.4, 65.5, 55.6, 59.8, 64.0],
  [6, 63.3, 67.6, 71.9, 61.2, 65.7, 70.3],
  [9, 67.5, 72.0, 76.5, 65.3, 70.1, 75.0],
  [12, 71.0, 75.7, 80.5, 68.9, 74.0, 79.2],
  [15, 74.1, 79.1, 84.2, 71.6, 77.5, 83.4],
  [18, 76.9, 82.3, 87.7, 74.0, 80.7, 87.4],
  [21, 79.4, 85.1, 90.9, 76.4, 83.7, 90.9],
  [24, 81.7, 87.8, 93.9, 78.9, 86.4, 94.0],
  [30, 84.0, 91.9, 98.7, 82.8, 90.7, 98.7],
  [36, 88.7, 96.1, 103.5, 87.4, 95.1, 102.7],
  [42, 91.7, 99.9, 108.0, 90.9, 99.0, 107.2],
  [48, 94.4, 103.3, 112.2, 94.1, 102.7, 111.3],
  [54, 96.9, 106.5, 116.1, 97.1, 106.2, 115.2],
  [60, 99.1, 109.6, 119.8, 99.9, 109.4, 118.9],
];

const HEAD_CIRCUMFERENCE_CM: readonly TableRow[] = [
  [0, 32.6, 34.5, 36.4, 32.0, 33.9, 35.8],
  [3, 38.1, 40.5, 43.0, 37.1, 39.5, 42.0],
  [6, 41.5, 43.9, 46.4, 40.5, 42.8, 45.2],
  [12, 44.2, 46.1, 48.5, 43.0, 45.0, 47.2],
  [24, 46.0, 48.3, 50.6, 44.9, 47.2, 49.6],
  [36, 46.9, 49.3, 51.7, 45.9, 48.3, 50.7],
  [60, 48.0, 50.5, 53.0, 47.0, 49.5, 52.0],
];

function sexTables(rows: readonly TableRow[]): Readonly<Record<GrowthSex, readonly GrowthReferencePoint[]>> {
  const points = (offset: number) =>
    Object.freeze(
      rows.map((row) => Object.freeze({ ageMonths: row[0], p3: row[offset], p50: row[offset + 1], p97: row[offset + 2] })),
    );
  return Object.freeze({ male: points(1), female: points(4) });
}

/** metric → sex → points in ascending age; weight and length at 15 ages, head circumference at 7. */
export const GROWTH_REFERENCES: Readonly<Record<GrowthMetric, Readonly<Record<GrowthSex, readonly GrowthReferencePoint[]>>>> =
  Object.freeze({
    weight: sexTables(WEIGHT_KG),
    length: sexTables(LENGTH_CM),
    headCircumference: sexTables(HEAD_CIRCUMFERENCE_CM),
  });
