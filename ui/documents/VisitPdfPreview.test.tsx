// @vitest-environment jsdom
import { MantineProvider } from '@mantine/core';
import { act, cleanup, screen } from '@testing-library/react';
import { StrictMode } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import type { ClinicBranding } from './ClinicBranding';
import { VisitPdfPreview } from './VisitPdfPreview';

interface Render {
  clinic: ClinicBranding;
  at: number;
  finish: () => Promise<void>;
  fail: () => Promise<void>;
}

const state = vi.hoisted(() => ({ renders: [] as Render[] }));
vi.mock('./renderVisitPreview', () => ({
  renderVisitPreview: (clinic: ClinicBranding) =>
    new Promise<Blob>((resolve, reject) => {
      const settle = (how: () => void) => () => act(async () => how());
      state.renders.push({
        clinic,
        at: Date.now(),
        finish: settle(() => resolve(new Blob([clinic.clinicName ?? ''], { type: 'application/pdf' }))),
        fail: settle(() => reject(new Error('no font'))),
      });
    }),
}));

let created: string[];
let revoked: string[];
let warn: ReturnType<typeof vi.spyOn>;
beforeEach(async () => {
  await i18n.changeLanguage('en');
  vi.useFakeTimers({ now: 0 });
  state.renders = [];
  created = [];
  revoked = [];
  URL.createObjectURL = () => {
    const url = `blob:preview/${created.length + 1}`;
    created.push(url);
    return url;
  };
  URL.revokeObjectURL = (url: string) => void revoked.push(url);
  warn = vi.spyOn(console, 'warn').mockImplementation(() => undefined);
});
afterEach(() => {
  cleanup();
  vi.useRealTimers();
  warn.mockRestore();
});

const advance = (ms: number) => act(() => vi.advanceTimersByTimeAsync(ms));
const frame = () => screen.queryByTitle('Visit report preview') as HTMLIFrameElement | null;
const spinning = () => screen.queryByTestId('visit-pdf-preview-loading') !== null;

function open(clinic: ClinicBranding) {
  const view = renderInTheme(<VisitPdfPreview clinic={clinic} />);
  // The same tree as renderInTheme's, so that an edit redraws the panel rather than making a new one.
  const edit = (next: ClinicBranding) =>
    view.rerender(
      <StrictMode>
        <MantineProvider>
          <VisitPdfPreview clinic={next} />
        </MantineProvider>
      </StrictMode>,
    );
  return { edit, close: view.unmount };
}

/** Opens the panel and lets its first render finish. */
async function openWithDocument() {
  const panel = open({ clinicName: 'first' });
  await advance(350);
  await state.renders[0].finish();
  return panel;
}

describe('the visit report preview', () => {
  it('shows the spinner at once and renders once, 350 ms after the last of ten edits 100 ms apart', async () => {
    const panel = open({ clinicName: 'edit 0' });
    expect(spinning()).toBe(true);
    expect(frame()).toBeNull();
    for (let i = 1; i <= 9; i++) {
      await advance(100);
      panel.edit({ clinicName: `edit ${i}` });
    }
    await advance(349);
    expect(state.renders).toEqual([]);
    await advance(1);
    expect(state.renders.map((r) => [r.clinic.clinicName, r.at])).toEqual([['edit 9', 900 + 350]]);
    await state.renders[0].finish();
    expect(frame()?.getAttribute('src')).toBe('blob:preview/1');
    expect(spinning()).toBe(false);
    await advance(5000);
    expect(state.renders).toHaveLength(1);
  });

  it.each([
    ['after the newer one', [1, 0]],
    ['before the newer one', [0, 1]],
  ])('never shows a superseded slow render that finishes %s', async (_, order) => {
    const panel = open({ clinicName: 'old' });
    await advance(350);
    panel.edit({ clinicName: 'new' });
    await advance(350);
    expect(state.renders.map((r) => r.clinic.clinicName)).toEqual(['old', 'new']);
    for (const index of order) {
      await state.renders[index].finish();
      // The stale render leaves the spinner to the newer one.
      if (index === 0) expect(spinning()).toBe(order[1] === 1);
    }
    expect(created).toEqual(['blob:preview/1']);
    expect(frame()?.getAttribute('src')).toBe('blob:preview/1');
    expect(spinning()).toBe(false);
  });

  it('holds one document: the one it replaces and, on closing, the last are released', async () => {
    const panel = await openWithDocument();
    panel.edit({ clinicName: 'second' });
    await advance(350);
    await state.renders[1].finish();
    expect(frame()?.getAttribute('src')).toBe('blob:preview/2');
    expect(revoked).toEqual(['blob:preview/1']);
    panel.close();
    expect(revoked).toEqual(['blob:preview/1', 'blob:preview/2']);
  });

  it('keeps the previous document when a render fails, and clears the spinner', async () => {
    const panel = await openWithDocument();
    panel.edit({ clinicName: 'broken' });
    await advance(350);
    expect(spinning()).toBe(true);
    await state.renders[1].fail();
    expect(frame()?.getAttribute('src')).toBe('blob:preview/1');
    expect(spinning()).toBe(false);
    expect(revoked).toEqual([]);
    expect(warn).toHaveBeenCalledOnce();
  });

  it.each([
    ['while a render runs', 350],
    ['before the timer fires', 200],
  ])('closed %s, keeps nothing', async (_, after) => {
    const panel = open({ clinicName: 'closing' });
    await advance(after);
    panel.close();
    await state.renders[0]?.finish();
    await advance(1000);
    expect(state.renders).toHaveLength(after >= 350 ? 1 : 0);
    expect(created).toEqual([]);
    expect(warn).not.toHaveBeenCalled();
  });
});
