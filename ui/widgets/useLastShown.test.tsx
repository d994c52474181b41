// @vitest-environment jsdom
import { cleanup, renderHook } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import { useLastShown } from './useLastShown';

afterEach(cleanup);

it('keeps what the dialog showed while it closes, and shows each new opening’s value', () => {
  const { result, rerender } = renderHook(({ value, opened }: { value: string | null; opened: boolean }) => useLastShown(value, opened), {
    initialProps: { value: 'Vaccine A' as string | null, opened: true },
  });
  expect(result.current).toBe('Vaccine A');
  rerender({ value: null, opened: false });
  expect(result.current).toBe('Vaccine A');
  rerender({ value: 'Vaccine B', opened: true });
  expect(result.current).toBe('Vaccine B');
  // Open without a value (the visit is not among the loaded ones): nothing of the last one.
  rerender({ value: null, opened: true });
  expect(result.current).toBeNull();
  rerender({ value: null, opened: false });
  expect(result.current).toBeNull();
});
