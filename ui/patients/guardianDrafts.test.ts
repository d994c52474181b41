import { describe, expect, it } from 'vitest';
import {
  EMPTY_GUARDIAN,
  guardianPhoneText,
  withGuardianField,
  withNewGuardian,
  withoutGuardian,
  withPrimaryGuardian,
  type GuardianDraft,
} from './guardianDrafts';

type Draft = GuardianDraft & { id?: number };
type Action = ['add'] | ['primary', number] | ['remove', number];

const apply = (list: Draft[], [kind, index]: Action): Draft[] =>
  kind === 'add' ? withNewGuardian(list) : kind === 'primary' ? withPrimaryGuardian(list, index!) : withoutGuardian(list, index!);

/** Names the entries after their position when added (a, b, c, …) and shows the primary one in capitals. */
function run(actions: Action[], start: Draft[] = []): string {
  let list = start;
  let added = start.length;
  for (const action of actions) {
    list = apply(list, action);
    if (action[0] === 'add') list = withGuardianField(list, list.length - 1, 'name', String.fromCharCode(97 + added++));
  }
  return list.map((g) => (g.isPrimary ? g.name.toUpperCase() : g.name)).join(' ');
}

describe('the primary contact', () => {
  it.each<[string, Action[], string]>([
    ['the first entry added is primary', [['add']], 'A'],
    ['a second one leaves the mark on the first', [['add'], ['add']], 'A b'],
    ['clicking another box moves the mark', [['add'], ['add'], ['primary', 1]], 'a B'],
    ['clicking the checked box again keeps it checked', [['add'], ['add'], ['primary', 1], ['primary', 1]], 'a B'],
    ['removing the primary of three passes the mark to the new first', [['add'], ['add'], ['add'], ['primary', 1], ['remove', 1]], 'A c'],
    ['removing the primary first entry passes it on', [['add'], ['add'], ['remove', 0]], 'B'],
    ['removing another entry leaves the mark', [['add'], ['add'], ['add'], ['primary', 2], ['remove', 0]], 'b C'],
    ['removing the last entry leaves an empty list', [['add'], ['remove', 0]], ''],
    ['an entry added after the list emptied is primary again', [['add'], ['remove', 0], ['add']], 'B'],
  ])('%s', (_case, actions, result) => {
    expect(run(actions)).toBe(result);
  });

  it('leaves a handed-in list without a primary as it is until the user chooses', () => {
    const stored: Draft[] = [
      { ...EMPTY_GUARDIAN, name: 'x', id: 4 },
      { ...EMPTY_GUARDIAN, name: 'y', id: 5 },
    ];
    expect(run([['add'], ['remove', 0]], stored)).toBe('y c');
    expect(run([['primary', 1]], stored)).toBe('x Y');
  });
});

describe('editing an entry', () => {
  it('keeps the owner\u2019s fields through every action and changes only the edited entry', () => {
    const stored: Draft[] = [
      { ...EMPTY_GUARDIAN, name: 'Mira', id: 4, isPrimary: true },
      { ...EMPTY_GUARDIAN, name: 'Ilir', id: 5 },
    ];
    let list = withGuardianField(stored, 1, 'notes', ' evenings ');
    list = withPrimaryGuardian(list, 1);
    list = withNewGuardian(list);
    list = withoutGuardian(list, 0);
    expect(list).toEqual([
      { ...EMPTY_GUARDIAN, name: 'Ilir', id: 5, notes: ' evenings ', isPrimary: true },
      { ...EMPTY_GUARDIAN },
    ]);
    expect(stored[1].notes).toBe('');
  });

  it('keeps only digits, "+", "-" and white space in a phone', () => {
    expect(guardianPhoneText('+383 (44) 12-34 ab')).toBe('+383 44 12-34 ');
    expect(withGuardianField([{ ...EMPTY_GUARDIAN }], 0, 'phone', 'tel: 044x')[0].phone).toBe(' 044');
  });
});
