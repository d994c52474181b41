import { describe, expect, it } from 'vitest';

import { fieldTextTokens } from './suggestions';
import { useSqlHost } from '../testing/host';
import { openStore, type TestStore } from '../testing/store';

const host = useSqlHost();

async function weights(store: TestStore, fieldKey: string) {
  return store.db.select<{ term: string; weight: number }>(
    'SELECT term, weight FROM text_suggestions WHERE field_key = $1 ORDER BY id',
    [fieldKey],
  );
}

describe('the words of a field', () => {
  it.each([
    ['Paracetamol 500mg, x3 (pas ushqimit)', ['Paracetamol', '500mg', 'pas', 'ushqimit']],
    ['12.5 / 36,6', []],
    ['B12 co-amoxiclav.', ['B12', 'co-amoxiclav']],
    ['Paracetamol paracetamol Paracetamol', ['Paracetamol', 'paracetamol']],
    ['', []],
    ['  \t\n ', []],
    ['«çaj»\u00a0…ëmbël\u3000(qumësht)\u2028ujë', ['çaj', 'ëmbël', 'qumësht', 'ujë']],
    ['ab 𝒜b a+ +++', ['𝒜b']],
    ['kafe\u0301 ok!', ['kafe']],
  ])('%j gives %j', (text, expected) => {
    expect(fieldTextTokens(text)).toEqual(expected);
  });
});

describe('text suggestions', () => {
  it('offers a term from its third use, and only under its own field key', async () => {
    const store = await openStore(host.current);
    await store.suggestions.recordTermUsage('consultation.plan', 'Pushim');
    await store.suggestions.recordTermUsage('consultation.plan', 'pushim');
    expect(await store.suggestions.getTextSuggestions('consultation.plan')).toEqual([]);
    await store.suggestions.recordTermUsage('consultation.plan', 'PUSHIM');
    expect(await store.suggestions.getTextSuggestions('consultation.plan')).toEqual([{ term: 'Pushim', weight: 3 }]);
    expect((await store.suggestions.getTextSuggestions('consultation.prescriptions')).map((s) => s.term)).not.toContain(
      'Pushim',
    );
  });

  it('offers the seeded prescription terms on the first start', async () => {
    const store = await openStore(host.current);
    const offers = await store.suggestions.getTextSuggestions('consultation.prescriptions');
    expect(offers).toHaveLength(50);
    expect(offers).toContainEqual({ term: 'Paracetamol', weight: 3 });
  });

  it('keeps Ë and ë apart while A to Z share a row', async () => {
    const store = await openStore(host.current);
    for (const term of ['Ëmbëlsirë', 'ëmbëlsirë', 'Ujë', 'ujë']) await store.suggestions.recordTermUsage('pediatric.feeding', term);
    expect(await weights(store, 'pediatric.feeding')).toEqual([
      { term: 'Ëmbëlsirë', weight: 1 },
      { term: 'ëmbëlsirë', weight: 1 },
      { term: 'Ujë', weight: 2 },
    ]);
  });

  it('counts a word repeated in one field once, and two spellings of it each once', async () => {
    const store = await openStore(host.current);
    await store.suggestions.indexFieldText('session.notes', 'kontroll kontroll (kontroll), Kontroll');
    expect(await weights(store, 'session.notes')).toEqual([{ term: 'kontroll', weight: 2 }]);
  });

  it('returns the 50 heaviest, the most recently used first among equal weights', async () => {
    const store = await openStore(host.current);
    const key = 'consultation.assessment';
    for (let n = 0; n < 55; n += 1) {
      await store.db.execute('INSERT INTO text_suggestions (field_key, term, weight, last_used_at) VALUES ($1, $2, $3, $4)', [
        key,
        `term${n}`,
        n < 5 ? 3 : 4,
        `2024-01-01 00:00:${String(n).padStart(2, '0')}`,
      ]);
    }
    const offers = await store.suggestions.getTextSuggestions(key);
    expect(offers).toHaveLength(50);
    expect(offers.slice(0, 2)).toEqual([
      { term: 'term54', weight: 4 },
      { term: 'term53', weight: 4 },
    ]);
    expect(offers.at(-1)).toEqual({ term: 'term5', weight: 4 });
  });

  it('stops at a failing word and keeps the words counted before it', async () => {
    let raises = 0;
    let failingRaise = 0;
    const store = await openStore(host.current, {
      failQuery: { pattern: /^UPDATE text_suggestions/, error: 'disk I/O error', active: () => ++raises === failingRaise },
    });
    const key = 'consultation.subjective';
    raises = 0;
    failingRaise = 2;
    await expect(store.suggestions.indexFieldText(key, 'kollë dhimbje temperaturë')).rejects.toBe('disk I/O error');
    expect(await weights(store, key)).toEqual([
      { term: 'kollë', weight: 1 },
      { term: 'dhimbje', weight: 0 },
    ]);
  });
});
