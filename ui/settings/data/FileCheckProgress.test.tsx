// @vitest-environment jsdom
import { act, cleanup, screen } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, expect, it, vi } from 'vitest';
import { renderInTheme } from '../../shell/testing/render';
import { FileCheckProgress } from './FileCheckProgress';

afterEach(cleanup);

it('brings itself into view once as it appears, and not at each reading that follows', () => {
  const scrolled = vi.fn();
  Element.prototype.scrollIntoView = scrolled;
  let read = (_bytes: number) => undefined as void;
  function Checking() {
    const [bytes, setBytes] = useState(0);
    read = setBytes;
    return <FileCheckProgress reading={{ read: bytes, total: 5_000_000 }} onCancel={() => undefined} />;
  }
  renderInTheme(<Checking />, { strict: false });
  act(() => read(2_000_000));
  act(() => read(4_000_000));
  expect(screen.getByTestId('progress-row-counts').textContent).toContain('4');
  expect(scrolled).toHaveBeenCalledTimes(1);
  expect(scrolled.mock.contexts[0]).toBe(screen.getByTestId('data-check-progress'));
  expect(scrolled).toHaveBeenCalledWith({ block: 'nearest' });
});
