// @vitest-environment jsdom
import { cleanup, fireEvent, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { DateOfBirthInput } from './DateOfBirthInput';

beforeEach(async () => {
  await i18n.changeLanguage('en');
});
afterEach(cleanup);

const box = (part: 'day' | 'month' | 'year') => screen.getByTestId(`dob-${part}`) as HTMLInputElement;
const shown = () => [box('day').value, box('month').value, box('year').value];
const type = (part: 'day' | 'month' | 'year', text: string) => fireEvent.change(box(part), { target: { value: text } });

/** An owner that keeps the reported value and can set one of its own. */
function Owner({ start, reported }: { start: string; reported: (value: string) => void }) {
  const [value, setValue] = useState(start);
  return (
    <>
      <DateOfBirthInput
        value={value}
        onChange={(next) => {
          reported(next);
          setValue(next);
        }}
      />
      <button onClick={() => setValue('')}>clear</button>
      <button onClick={() => setValue('2001-11-09')}>load</button>
      <output data-testid="value">{value}</output>
    </>
  );
}

describe('the date-of-birth input', () => {
  it('shows the owner\u2019s date, reports nothing until an edit, and then the result of every edit', () => {
    const reported = vi.fn();
    renderInTheme(<Owner start="1990-03-07" reported={reported} />);
    expect(shown()).toEqual(['7', '3', '1990']);
    expect(reported).not.toHaveBeenCalled();
    type('year', '199');
    type('year', '1991');
    expect(reported.mock.calls).toEqual([[''], ['1991-03-07']]);
  });

  it('drops letters and extra digits as typed, also in pasted text', () => {
    renderInTheme(<Owner start="" reported={vi.fn()} />);
    type('day', '1a');
    type('month', '123');
    type('year', '1990-05-12');
    expect(shown()).toEqual(['1', '12', '1990']);
  });

  it('keeps a partial entry while the value stays empty, also one that broke a complete date', () => {
    renderInTheme(<Owner start="" reported={vi.fn()} />);
    type('day', '05');
    type('month', '3');
    expect(shown()).toEqual(['05', '3', '']);
    type('year', '1990');
    expect(shown()).toEqual(['5', '3', '1990']);
    expect(screen.getByTestId('value').textContent).toBe('1990-03-05');
    type('day', '31');
    type('month', '4');
    expect(screen.getByTestId('value').textContent).toBe('');
    expect(shown()).toEqual(['31', '4', '1990']);
  });

  it('follows the owner: a loaded date fills the boxes and a cleared one empties them', () => {
    renderInTheme(<Owner start="1990-03-07" reported={vi.fn()} />);
    fireEvent.click(screen.getByText('load'));
    expect(shown()).toEqual(['9', '11', '2001']);
    fireEvent.click(screen.getByText('clear'));
    expect(shown()).toEqual(['', '', '']);
  });

  it('shows nothing for a value that is not YYYY-MM-DD', () => {
    renderInTheme(<DateOfBirthInput value="1990-3-7" onChange={vi.fn()} />);
    expect(shown()).toEqual(['', '', '']);
  });

  it('offers this year first and 121 years, and marks the option of the typed text', () => {
    renderInTheme(<Owner start="" reported={vi.fn()} />);
    type('year', '1990');
    fireEvent.click(box('year'));
    const options = screen.getAllByRole('option');
    expect(options).toHaveLength(121);
    expect(options[0].textContent).toBe(String(new Date().getFullYear()));
    expect(options.filter((o) => o.getAttribute('aria-selected') === 'true').map((o) => o.textContent)).toEqual(['1990']);
    fireEvent.click(screen.getByRole('option', { name: '1991' }));
    expect(box('year').value).toBe('1991');
  });
});
