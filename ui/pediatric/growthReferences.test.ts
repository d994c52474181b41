import { describe, expect, it } from 'vitest';
import extracted from './fixtures/growth-reference-tables.json';
import who from './fixtures/who-child-growth-standards.json';
import { GROWTH_REFERENCES, type GrowthMetric, type GrowthSex } from './growthReferences';
import { referenceCurve } from './referenceCurve';
import { Z_P75, Z_P97, roundToTenth, withQuartiles } from './withQuartiles';

const METRICS: GrowthMetric[] = ['weight', 'length', 'headCircumference'];
const SEXES: GrowthSex[] = ['male', 'female'];
const oneDecimal = (value: number) => Math.abs(value * 10 - Math.round(value * 10)) < 1e-9;

describe('the growth reference tables', () => {
  it('hold the documented tables value for value', () => {
    expect(GROWTH_REFERENCES).toEqual(extracted);
    const count = METRICS.flatMap((m) => SEXES.map((s) => GROWTH_REFERENCES[m][s].length * 3)).reduce((a, b) => a + b);
    expect(count).toBe(222);
  });

  it('are frozen to the last point', () => {
    expect(Object.isFrozen(GROWTH_REFERENCES)).toBe(true);
    expect(Object.isFrozen(GROWTH_REFERENCES.weight)).toBe(true);
    expect(Object.isFrozen(GROWTH_REFERENCES.weight.male)).toBe(true);
    expect(() => {
      (GROWTH_REFERENCES.weight.male[0] as { p50: number }).p50 = 9;
    }).toThrow(TypeError);
  });

  it('derive the worked quartile rows', () => {
    const row = (metric: GrowthMetric, gender: string, age: number) => {
      const found = referenceCurve(metric, gender).find((r) => r.ageMonths === age)!;
      return [found.p25, found.p75];
    };
    expect([
      row('weight', 'male', 0),
      row('weight', 'male', 60),
      row('weight', 'female', 60),
      row('length', 'male', 21),
      row('headCircumference', 'female', 6),
    ]).toEqual([
      [3.0, 3.7],
      [16.8, 20.4],
      [16.7, 20.6],
      [83.1, 87.2],
      [42.0, 43.7],
    ]);
    expect([Z_P97, Z_P75]).toEqual([1.8807936, 0.6744898]);
  });

  it('give every row in percentile order with one decimal at most', () => {
    for (const metric of METRICS) {
      for (const sex of SEXES) {
        for (const row of referenceCurve(metric, sex)) {
          const values = [row.p3, row.p25, row.p50, row.p75, row.p97];
          expect([...values].sort((a, b) => a - b), `${metric} ${sex} ${row.ageMonths}`).toEqual(values);
          expect(values.every(oneDecimal), `${metric} ${sex} ${row.ageMonths}`).toBe(true);
        }
      }
    }
  });

  it('round halves upward and copy the point unchanged', () => {
    expect([roundToTenth(0.25), roundToTenth(-0.25), roundToTenth(3.04999), roundToTenth(7)]).toEqual([0.3, -0.2, 3, 7]);
    const point = { ageMonths: 5, p3: 1.23, p50: 2.34, p97: 3.45 };
    expect(withQuartiles(point)).toMatchObject(point);
  });

  it('take the boys\u2019 rows only for the exact text "male"', () => {
    const girls = referenceCurve('length', 'female');
    expect(referenceCurve('length', 'male')).not.toEqual(girls);
    expect(referenceCurve('length', 'male').map((r) => r.p50)).toEqual(GROWTH_REFERENCES.length.male.map((p) => p.p50));
    for (const gender of ['Male', 'other', '', ' male', null, undefined]) expect(referenceCurve('length', gender)).toEqual(girls);
  });

  it('return a new list on every call that shares nothing with the next', () => {
    const first = referenceCurve('weight', 'male');
    first[0].p50 = 99;
    first.pop();
    const second = referenceCurve('weight', 'male');
    expect(second).toHaveLength(15);
    expect(second[0].p50).toBe(3.3);
    expect(referenceCurve('headCircumference', 'female').map((r) => r.ageMonths)).toEqual([0, 3, 6, 12, 24, 36, 60]);
  });
});

describe('the growth reference tables beside the WHO Child Growth Standards', () => {
  const exception = (metric: string, sex: string, ageMonths: number) =>
    who.exceptions.find((e) => e.metric === metric && e.sex === sex && e.ageMonths === ageMonths);

  it.each(METRICS.flatMap((metric) => SEXES.map((sex) => [metric, sex] as const)))('%s, %s', (metric, sex) => {
    const table = GROWTH_REFERENCES[metric][sex];
    who.values[metric][sex].forEach(([p3, p50, p97], i) => {
      const age = who.ages[i];
      const ours = table.find((p) => p.ageMonths === age)!;
      const where = `${metric} ${sex} at ${age} months`;
      const medianOff = Math.abs(ours.p50 - p50);
      const medianClose = medianOff <= who.tolerance.p50.absolute + 1e-9 || medianOff / p50 <= who.tolerance.p50.relative;
      // A named exception must still be one, so that the list cannot go stale.
      expect(medianClose, where).toBe(exception(metric, sex, age) === undefined);
      if (!medianClose) expect(medianOff / p50, where).toBeLessThan(0.015);
      expect(Math.abs(ours.p3 - p3) / p3, where).toBeLessThanOrEqual(who.tolerance.p3p97.relative);
      expect(Math.abs(ours.p97 - p97) / p97, where).toBeLessThanOrEqual(who.tolerance.p3p97.relative);
    });
  });
});
