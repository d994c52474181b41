import { describe, expect, it } from 'vitest';
import { formatPrescriptionsText } from './formatPrescriptionsText';

describe('the printed prescriptions', () => {
  it.each([
    [null, ''],
    ['', ''],
    ['Paracetamol 500 mg', 'Paracetamol 500 mg'],
    ['  [not json', '  [not json'],
    ['{"drug":"x"}', '{"drug":"x"}'],
    ['[{"drug":"Amoxicillin","dose":"250 mg","frequency":"3x daily","duration":"7 days"}]', 'Amoxicillin — 250 mg — 3x daily · 7 days'],
    ['[{"drug":"A","dose":"1","instructions":"","notes":"n","frequency":"f"}]', 'A — 1'],
    ['[{"drug":"A","notes":"after meals","duration":"5 days"}]', 'A — after meals'],
    ['[{"drug":"A"},{},{"dose":"2","duration":"3 days"}]', 'A\n2 — 3 days'],
    [' [{"drug":"A"}] ', 'A'],
    ['[{"drug":"A"},null]', '[{"drug":"A"},null]'],
    ['[]', ''],
  ])('of %j are %j', (stored, printed) => {
    expect(formatPrescriptionsText(stored)).toBe(printed);
  });
});
