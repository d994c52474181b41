// @vitest-environment jsdom
import { cleanup, screen } from '@testing-library/react';
import { act } from 'react';
import { afterAll, afterEach, expect, it } from 'vitest';
import { changeLanguage } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { Pager, type PagerLook } from './Pager';

const look: PagerLook = { row: {}, arrowVariant: 'subtle', label: {} };
const testIds = { pager: 'pager', prev: 'prev', label: 'label', next: 'next' };

afterEach(cleanup);
afterAll(() => changeLanguage('sq'));

it.each([
  ['sq', 'Faqja e mëparshme', 'Faqja tjetër'],
  ['en', 'Previous page', 'Next page'],
])('names its arrows in %s', async (language, previous, next) => {
  await act(() => changeLanguage(language));
  renderInTheme(<Pager page={1} pageCount={3} disabled={false} onStep={() => undefined} look={look} testIds={testIds} />);
  expect(screen.getByRole('button', { name: previous }).dataset.testid).toBe('prev');
  expect(screen.getByRole('button', { name: next }).dataset.testid).toBe('next');
});
