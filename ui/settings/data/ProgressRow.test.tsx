// @vitest-environment jsdom
import { cleanup, screen } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import { renderInTheme } from '../../shell/testing/render';
import { ProgressRow } from './ProgressRow';

afterEach(cleanup);

it.each([
  [0, 0, '0 / 0 (0%)', '0'],
  [1, 3, '1 / 3 (33%)', '33'],
  [1200, 5000, '1,200 / 5,000 (24%)', '24'],
])('with %i of %i done shows %j and fills %s%% of the bar', (done, total, counts, percent) => {
  renderInTheme(<ProgressRow label="Patients" done={done} total={total} />);
  expect(screen.getByText('Patients')).toBeTruthy();
  expect(screen.getByTestId('progress-row-counts').textContent).toBe(counts);
  expect(screen.getByRole('progressbar').getAttribute('aria-valuenow')).toBe(percent);
});
