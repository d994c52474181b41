// @vitest-environment jsdom
import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { changeLanguage } from '../i18n';
import { useScheduleLabels } from './useScheduleLabels';

afterEach(cleanup);

const friday = new Date(2026, 2, 6);

describe('the names of the slots', () => {
  it.each([
    ['en', ['Friday 6 March, 11:30', 'Friday 6 March, 09:00, past, 2 scheduled']],
    ['sq', ['e premte, 6 mars, 11:30', 'e premte, 6 mars, 09:00, e kaluar, 2 planifikuar']],
  ] as const)('are written out in %s', async (language, names) => {
    await changeLanguage(language);
    const { result } = renderHook(() => useScheduleLabels(true));
    expect([result.current.slotName(friday, '11:30', false, 0), result.current.slotName(friday, '09:00', true, 2)]).toEqual(names);
  });

  it('keep the same texts from draw to draw and follow a change of language', async () => {
    await changeLanguage('en');
    const { result, rerender } = renderHook(() => useScheduleLabels(true));
    const first = result.current;
    rerender();
    expect(result.current).toBe(first);
    await act(() => changeLanguage('sq'));
    expect(result.current.slotName(friday, '11:30', false, 0)).toBe('e premte, 6 mars, 11:30');
  });
});
