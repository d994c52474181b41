import { describe, expect, it } from 'vitest';
import { pediatricSummary } from '../formValues/pediatricSummary';
import { consultationSummary } from '../formValues/consultationSummary';
import { itemSummary } from './itemSummary';

const json = (value: unknown) => JSON.stringify(value);

describe('the line under a visit service', () => {
  it.each([
    ['consultation', json({ assessment: 'Otitis', subjective: 'Ear ache' }), 'old notes', 'Otitis'],
    ['consultation', json({ assessment: '', subjective: 'Ear ache' }), null, 'Ear ache'],
    ['consultation', json({ assessment: '', subjective: '' }), 'old notes', ''],
    ['consultation', null, 'old notes', ''],
    ['consultation', '{not json', null, ''],
    ['pediatric', json({ notes: 'Eats well', milestones: 'Sits' }), null, 'Eats well'],
    ['pediatric', json({ notes: '', milestones: 'Sits' }), null, 'Sits'],
    ['pediatric', json({ notes: '', milestones: '' }), null, ''],
    ['pediatric', 'not json', null, ''],
    ['pediatric', json(['notes']), null, ''],
    ['simple', json({ assessment: 'ignored' }), 'Dressing changed', 'Dressing changed'],
    ['simple', null, null, ''],
  ])('%s with findings %s and notes %s gives "%s"', (kind, formData, notes, summary) => {
    expect(itemSummary({ kind, formData, notes })).toBe(summary);
  });

  it('reads no member that is not text', () => {
    expect(consultationSummary(json({ assessment: 7, subjective: 'Cough' }))).toBe('Cough');
    expect(pediatricSummary(json({ notes: null, milestones: 'Walks' }))).toBe('Walks');
    expect(pediatricSummary('')).toBe('');
    expect(pediatricSummary(undefined)).toBe('');
  });
});
