import { describe, expect, it } from 'vitest';
import { pediatricSummary } from './pediatricSummary';

describe('the one-line summary', () => {
  it.each([
    ['notes before milestones', JSON.stringify({ notes: 'Calm', milestones: 'Walks' }), 'Calm'],
    ['milestones when the notes are empty', JSON.stringify({ notes: '', milestones: 'Walks' }), 'Walks'],
    ['nothing when both are empty', JSON.stringify({ notes: '', milestones: '' }), ''],
    ['nothing for absent form data', undefined, ''],
    ['nothing for text that is not JSON', '{"notes":', ''],
  ])('gives %s', (_case, formData, summary) => {
    expect(pediatricSummary(formData)).toBe(summary);
  });
});
