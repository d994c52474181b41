import { describe, expect, it } from 'vitest';
import { EMPTY_CONSULTATION_VALUE } from './consultationValue';
import { EMPTY_PEDIATRIC_VALUE } from './pediatricValue';
import { readConsultationValue, readPediatricValue } from './readFormData';

describe('reading the form data', () => {
  it('reads form data that is not JSON as the empty value, and absent fields as empty texts', () => {
    expect(readConsultationValue('not json')).toEqual(EMPTY_CONSULTATION_VALUE);
    expect(readConsultationValue('{"bp":"120/80","heartRate":72}')).toEqual({ ...EMPTY_CONSULTATION_VALUE, bp: '120/80', heartRate: '72' });
  });

  it('gives a pediatric value without a dose list an empty one, and unreadable form data the empty value', () => {
    expect(readPediatricValue('{"notes":"Well","weightKg":"7,5"}')).toEqual({ ...EMPTY_PEDIATRIC_VALUE, notes: 'Well', weightKg: '7,5', vaccinesGiven: [] });
    expect(readPediatricValue('{"notes":')).toEqual(EMPTY_PEDIATRIC_VALUE);
    expect(readPediatricValue(null).vaccinesGiven).not.toBe(EMPTY_PEDIATRIC_VALUE.vaccinesGiven);
  });
});
