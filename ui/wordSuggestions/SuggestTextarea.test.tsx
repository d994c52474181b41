// @vitest-environment jsdom
// The suggestion text area on a fake data store: the ghost as the selection of the displayed
// text, the keys while it shows, the flags that hold it back, and when the terms are loaded and
// the words counted.
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { renderInTheme } from '../shell/testing/render';
import { SuggestTextarea } from './SuggestTextarea';
import { press, typeText, withSelection } from '../visits/testing/keyboard';

const store = vi.hoisted(() => ({
  terms: [] as string[],
  loads: [] as string[],
  counted: [] as Array<[string, string]>,
  countFails: false,
}));

vi.mock('../data', () => ({
  getTextSuggestions: async (fieldKey: string) => {
    store.loads.push(fieldKey);
    return store.terms.map((term) => ({ term, weight: 3 }));
  },
  indexFieldText: async (fieldKey: string, text: string) => {
    store.counted.push([fieldKey, text]);
    if (store.countFails) throw 'database is locked';
  },
}));

beforeEach(() => {
  store.terms = ['Amoxicillin', 'Amoxicillin + Clavulanate', 'Ibuprofen'];
  store.loads = [];
  store.counted = [];
  store.countFails = false;
  vi.spyOn(console, 'error').mockImplementation(() => undefined);
  alerts = [];
  vi.spyOn(window, 'alert').mockImplementation((text) => void alerts.push(String(text)));
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

let reported: string[];
let alerts: string[];

function Owner({ initial, disabled }: { initial: string; disabled: boolean }) {
  const [value, setValue] = useState(initial);
  return (
    <>
      <SuggestTextarea
        fieldKey="consultation.prescriptions"
        value={value}
        onChange={(text) => {
          reported.push(text);
          setValue(text);
        }}
        disabled={disabled}
      />
      <output data-testid="owner-value">{value}</output>
    </>
  );
}

/** Shows the field with its terms loaded and focuses it with the caret at the end. */
async function show(initial = '', { disabled = false } = {}) {
  reported = [];
  renderInTheme(<Owner initial={initial} disabled={disabled} />);
  const field = screen.getByTestId('suggest-consultation.prescriptions') as HTMLTextAreaElement;
  await waitFor(() => expect(store.loads.length).toBeGreaterThan(0));
  await act(async () => undefined);
  act(() => {
    field.focus();
    field.setSelectionRange(initial.length, initial.length);
  });
  fireEvent.click(field);
  return field;
}

const ownerValue = () => screen.getByTestId('owner-value').textContent;
const badge = () => screen.queryByTestId('suggest-consultation.prescriptions-count')?.textContent ?? null;

describe('the ghost', () => {
  it('shows the rest of the first match selected after the caret, the owner keeping the typed text', async () => {
    const field = await show('take ');
    typeText(field, 'amox');
    expect(withSelection(field)).toBe('take amox[icillin]');
    expect(ownerValue()).toBe('take amox');
    expect(reported).toEqual(['take a', 'take am', 'take amo', 'take amox']);
    expect(field.getAttribute('spellcheck')).toBe('false');
  });

  it('cycles with the arrows, wrapping both ways, and the badge counts along', async () => {
    const field = await show();
    typeText(field, 'amox');
    // jsdom lays nothing out, so the badge's position is 0; it still shows.
    expect(badge()).toBe('1/2 ↓↑');
    press(field, 'ArrowDown');
    expect(withSelection(field)).toBe('amox[icillin + Clavulanate]');
    expect(badge()).toBe('2/2 ↓↑');
    press(field, 'ArrowDown');
    expect(withSelection(field)).toBe('amox[icillin]');
    press(field, 'ArrowUp');
    expect(withSelection(field)).toBe('amox[icillin + Clavulanate]');
    // Typing on starts the cycle again.
    press(field, 'i');
    expect(withSelection(field)).toBe('amoxi[cillin]');
  });

  it('shows no badge for a single match', async () => {
    const field = await show();
    typeText(field, 'ibu');
    expect(withSelection(field)).toBe('ibu[profen]');
    expect(badge()).toBeNull();
  });

  it.each(['Tab', 'Enter'])('%s takes the shown term with a space, caret after it, reported once', async (key) => {
    const field = await show('Rp. ');
    typeText(field, 'AMOX');
    press(field, 'ArrowDown');
    reported = [];
    press(field, key);
    expect(reported).toEqual(['Rp. AMOXicillin + Clavulanate ']);
    expect(withSelection(field)).toBe('Rp. AMOXicillin + Clavulanate |');
    expect(document.activeElement).toBe(field);
    // The terms are loaded again after an acceptance.
    await waitFor(() => expect(store.loads).toHaveLength(3));
  });

  it('draws a key’s change before the key is released, when both come in one go as from a script', async () => {
    const field = await show('take ');
    typeText(field, 'amox');
    await act(async () => {
      for (const key of ['ArrowDown', 'Tab']) {
        field.dispatchEvent(new KeyboardEvent('keydown', { key, bubbles: true, cancelable: true }));
        field.dispatchEvent(new KeyboardEvent('keyup', { key, bubbles: true }));
      }
    });
    expect(withSelection(field)).toBe('take amoxicillin + Clavulanate |');
  });

  it('takes a term inside a word before the characters that followed the caret', async () => {
    const field = await show('ibu x');
    act(() => field.setSelectionRange(3, 3));
    fireEvent.click(field);
    expect(withSelection(field)).toBe('ibu[profen] x');
    press(field, 'Tab');
    expect(withSelection(field)).toBe('ibuprofen | x');
    expect(ownerValue()).toBe('ibuprofen  x');
  });

  it('first Backspace removes only the ghost; deleting on shows none; the next letter brings it back', async () => {
    const field = await show();
    typeText(field, 'amox');
    press(field, 'Backspace');
    expect(withSelection(field)).toBe('amox|');
    expect(ownerValue()).toBe('amox');
    press(field, 'Backspace');
    expect(withSelection(field)).toBe('amo|');
    typeText(field, 'x');
    expect(withSelection(field)).toBe('amox[icillin]');
  });

  it('comes back after deleting once another key is released or the field is clicked', async () => {
    const field = await show();
    typeText(field, 'amoxx');
    press(field, 'Backspace');
    expect(withSelection(field)).toBe('amox|');
    press(field, 'Shift');
    expect(withSelection(field)).toBe('amox[icillin]');
    press(field, 'Backspace');
    press(field, 'Backspace');
    expect(withSelection(field)).toBe('amo|');
    fireEvent.click(field);
    expect(withSelection(field)).toBe('amo[xicillin]');
  });

  it('after Escape none returns on a click, a caret move or leaving and coming back, until something is typed', async () => {
    const field = await show();
    typeText(field, 'amox');
    press(field, 'Escape');
    expect(withSelection(field)).toBe('amox|');
    fireEvent.click(field);
    press(field, 'ArrowLeft');
    press(field, 'ArrowRight');
    act(() => field.blur());
    act(() => field.focus());
    fireEvent.click(field);
    expect(field.value).toBe('amox');
    press(field, 'i');
    expect(withSelection(field)).toBe('amoxi[cillin]');
  });

  it.each([
    ['ArrowLeft', 'ibu x', 3, 'ib|u x'],
    ['ArrowRight', 'ibu x', 3, 'ibu |x'],
    ['Home', 'Rp.\nibu', 7, 'Rp.\n|ibu'],
    ['End', 'ibu x\nnext', 3, 'ibu x|\nnext'],
    ['PageDown', 'ibu x', 3, 'ibu| x'],
  ])('%s refuses the ghost and moves within the real text only', async (key, text, caret, after) => {
    const field = await show(text);
    act(() => field.setSelectionRange(caret, caret));
    fireEvent.click(field);
    expect(field.value).not.toBe(text);
    press(field, key);
    expect(withSelection(field)).toBe(after);
    // Refused until the next text input.
    fireEvent.click(field);
    expect(field.value).toBe(text);
  });

  it('offers nothing while an input method composes', async () => {
    const field = await show();
    fireEvent.compositionStart(field);
    typeText(field, 'amox');
    expect(withSelection(field)).toBe('amox|');
    fireEvent.compositionEnd(field);
    expect(withSelection(field)).toBe('amox[icillin]');
  });

  it('keys keep their normal action while no ghost shows', async () => {
    const field = await show('xyz');
    press(field, 'Enter');
    expect(ownerValue()).toBe('xyz\n');
  });

  it('offers nothing and handles no key while disabled', async () => {
    const field = await show('amox', { disabled: true });
    expect(field.disabled).toBe(true);
    expect(withSelection(field)).not.toContain('[');
    expect(fireEvent.keyDown(field, { key: 'Tab' })).toBe(true);
    // Its terms are loaded all the same.
    expect(store.loads).toContain('consultation.prescriptions');
  });
});

describe('counting and loading', () => {
  it('counts the text without the ghost on every blur, then loads the terms again; never per keystroke', async () => {
    const field = await show('Assessment: ');
    const afterMount = store.loads.length;
    typeText(field, 'amox');
    expect(store.loads).toHaveLength(afterMount);
    act(() => field.blur());
    await waitFor(() => expect(store.loads).toHaveLength(afterMount + 1));
    expect(store.counted).toEqual([['consultation.prescriptions', 'Assessment: amox']]);
    expect(field.value).toBe('Assessment: amox');
    // Unchanged text is counted again on the next blur.
    act(() => field.focus());
    act(() => field.blur());
    await waitFor(() => expect(store.loads).toHaveLength(afterMount + 2));
    expect(store.counted).toHaveLength(2);
  });

  it('a failed count leaves the terms as they were and loads nothing', async () => {
    const field = await show();
    store.countFails = true;
    const before = store.loads.length;
    act(() => field.blur());
    await waitFor(() => expect(store.counted).toHaveLength(1));
    await act(async () => undefined);
    expect(store.loads).toHaveLength(before);
    act(() => field.focus());
    typeText(field, 'ibu');
    expect(withSelection(field)).toBe('ibu[profen]');
  });

  it('tells of failed counts once per run of failures, whichever field, and again after a count succeeded', async () => {
    const told = ['Fjalët e kësaj fushe nuk u ruajtën për sugjerimet.'];
    renderInTheme(
      <>
        <SuggestTextarea fieldKey="consultation.plan" value="a" onChange={() => undefined} />
        <SuggestTextarea fieldKey="consultation.assessment" value="b" onChange={() => undefined} />
      </>,
    );
    const leave = async (key: string) => {
      const field = screen.getByTestId(`suggest-${key}`) as HTMLTextAreaElement;
      act(() => field.focus());
      act(() => field.blur());
      const counted = store.counted.length;
      await waitFor(() => expect(store.counted.length).toBe(counted));
      await act(async () => undefined);
    };
    // A count that succeeds first, so that what earlier tests left of the run does not count.
    await leave('consultation.plan');
    store.countFails = true;
    await leave('consultation.plan');
    await leave('consultation.assessment');
    expect(alerts).toEqual(told);
    store.countFails = false;
    await leave('consultation.assessment');
    store.countFails = true;
    await leave('consultation.plan');
    expect(alerts).toEqual([...told, ...told]);
    expect(store.counted.map(([key]) => key)).toEqual([
      'consultation.plan',
      'consultation.plan',
      'consultation.assessment',
      'consultation.assessment',
      'consultation.plan',
    ]);
  });

  it('a term counted three times is offered once loaded', async () => {
    store.terms = [];
    const field = await show();
    typeText(field, 'Hyper');
    expect(withSelection(field)).toBe('Hyper|');
    store.terms = ['Hypertension'];
    act(() => field.blur());
    await waitFor(() => expect(store.loads.length).toBeGreaterThan(2));
    act(() => field.focus());
    press(field, 't');
    expect(withSelection(field)).toBe('Hypert[ension]');
  });
});
