// @vitest-environment jsdom
import { Modal } from '@mantine/core';
import { cleanup, fireEvent, screen } from '@testing-library/react';
import { act } from 'react';
import { afterAll, afterEach, expect, it, vi } from 'vitest';
import { changeLanguage, useTranslation } from '../i18n';
import { renderInTheme } from '../shell/testing/render';

afterEach(cleanup);
afterAll(() => changeLanguage('sq'));

it.each([
  ['a single click outside closes the dialog', 1, 1],
  ['the second click of a double click outside leaves it open', 2, 0],
  ['the third click of a triple click outside leaves it open', 3, 0],
])('%s', async (_case, detail, closes) => {
  const onClose = vi.fn();
  renderInTheme(
    <Modal opened onClose={onClose} title="Add Service" transitionProps={{ duration: 0 }}>
      <p>entries</p>
    </Modal>,
  );
  await screen.findByText('entries');
  const overlay = document.querySelector('.mantine-Modal-overlay')!;
  fireEvent.click(overlay, { detail });
  expect(onClose).toHaveBeenCalledTimes(closes);
});

/** A dialog as the program's are: its texts taken through the translation hook. */
function Dialog() {
  const { t } = useTranslation();
  return (
    <Modal opened onClose={() => undefined} title={t('patientRegistration.title')} transitionProps={{ duration: 0 }}>
      <p>entries</p>
    </Modal>
  );
}

it('names every dialog\u2019s close button in the window\u2019s language, also after a switch', async () => {
  renderInTheme(<Dialog />);
  expect(await screen.findByRole('button', { name: 'Mbyll' })).toBeTruthy();
  await act(() => changeLanguage('en'));
  expect(screen.getByRole('button', { name: 'Close' })).toBeTruthy();
});
