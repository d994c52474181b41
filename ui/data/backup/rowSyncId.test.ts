import { describe, expect, it } from 'vitest';

import { canonicalRow } from './rowSyncId';

describe('the derived sync id of a backup row', () => {
  it('reads a backup row the same whatever the order of its members, with absent and null alike', () => {
    const row = { id: 3, name: 'Masazh', form_data: { b: 1, a: [2, { d: null, c: 'x' }] }, icon: null, sync_id: '' };
    expect(canonicalRow(row)).toBe('{"form_data":{"a":[2,{"c":"x","d":null}],"b":1},"id":3,"name":"Masazh"}');
    expect(canonicalRow({ name: 'Masazh', id: 3, form_data: { a: [2, { c: 'x', d: null }], b: 1 } })).toBe(canonicalRow(row));
  });
});
