// @vitest-environment jsdom
import { MantineProvider, Modal } from '@mantine/core';
import { cleanup, screen, waitFor } from '@testing-library/react';
import { afterEach, expect, it } from 'vitest';
import { renderInTheme } from '../shell/testing/render';
import { useDialogMount } from './useDialogMount';

afterEach(cleanup);

function Dialog({ opened, seen }: { opened: boolean; seen: boolean[] }) {
  const dialog = useDialogMount(opened);
  if (!dialog.mounted) return null;
  seen.push(dialog.opened);
  return (
    <Modal opened={dialog.opened} onClose={() => undefined} title="Cancel the visit?" data-testid="dialog-root">
      <span>Body</span>
    </Modal>
  );
}

it('mounts a dialog at its first opening, closed for a render before it opens, and keeps it mounted once closed', async () => {
  const seen: boolean[] = [];
  const { rerender } = renderInTheme(<Dialog opened={false} seen={seen} />, { strict: false });
  expect(document.querySelector('.mantine-Modal-root')).toBeNull();
  expect(seen).toEqual([]);

  rerender(<MantineProvider><Dialog opened seen={seen} /></MantineProvider>);
  expect(await screen.findByText('Body')).toBeTruthy();
  expect(seen[0]).toBe(false);
  expect(seen.at(-1)).toBe(true);

  rerender(<MantineProvider><Dialog opened={false} seen={seen} /></MantineProvider>);
  await waitFor(() => expect(screen.queryByText('Body')).toBeNull());
  expect(seen.at(-1)).toBe(false);
  expect(document.querySelector('.mantine-Modal-root')).not.toBeNull();
});

it('opens a dialog asked open from the start after one closed render', async () => {
  const seen: boolean[] = [];
  renderInTheme(<Dialog opened seen={seen} />, { strict: false });
  expect(await screen.findByText('Body')).toBeTruthy();
  expect(seen.slice(0, 2)).toEqual([false, true]);
});
