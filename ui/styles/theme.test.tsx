// @vitest-environment jsdom
import { Modal } from '@mantine/core';
import { cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, expect, it, vi } from 'vitest';
import { renderInTheme } from '../shell/testing/render';

afterEach(cleanup);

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
