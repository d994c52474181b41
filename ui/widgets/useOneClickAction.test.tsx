// @vitest-environment jsdom
import { act, cleanup, renderHook } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { useOneClickAction, type OneClickOptions } from './useOneClickAction';

afterEach(cleanup);

/** A work that ends when the test says so, counting its starts. */
function heldWork() {
  const ends: Array<(answer: boolean | void | Error) => void> = [];
  const work = () =>
    new Promise<boolean | void>((resolve, reject) => {
      ends.push((answer) => (answer instanceof Error ? reject(answer) : resolve(answer)));
    });
  return { work, ends, starts: () => ends.length };
}

function mount(options: OneClickOptions) {
  return renderHook((props: OneClickOptions) => useOneClickAction(props), { initialProps: options });
}

describe('one click, one run', () => {
  it('starts the work once for clicks that come before the control is drawn busy', async () => {
    const { result } = mount({});
    const { work, ends, starts } = heldWork();
    const { run } = result.current;
    // Three clicks in a row, with no render between them.
    const runs = [run(work), run(work), run(work)];
    expect(starts()).toBe(1);
    await act(async () => {
      ends[0]();
      await Promise.all(runs);
    });
    expect(starts()).toBe(1);
  });

  it.each([
    ['a success holds it', undefined, false, true],
    ['a failure told by the work gives it back', false, false, false],
    ['a rejection gives it back', new Error('database is locked'), false, false],
    ['a success of a reusable control gives it back', undefined, true, false],
    ['a failure of a reusable control gives it back', false, true, false],
  ])('%s', async (_case, answer, reusable, heldAfter) => {
    const { result } = mount({ reusable });
    const { work, ends, starts } = heldWork();
    const failures: unknown[] = [];
    let running!: Promise<void>;
    act(() => {
      running = result.current.run(work, (error) => void failures.push(error));
    });
    expect(result.current.busy).toBe(true);
    await act(async () => {
      ends[0](answer);
      await running;
    });
    expect(result.current.busy).toBe(heldAfter);
    expect(failures).toEqual(answer instanceof Error ? [answer] : []);
    act(() => {
      void result.current.run(work);
    });
    expect(starts()).toBe(heldAfter ? 1 : 2);
  });

  it('stays held while the message that tells a failure is shown, and is given back once it is closed', async () => {
    const { result } = mount({});
    let closeMessage!: () => void;
    const message = new Promise<void>((resolve) => (closeMessage = resolve));
    let tries = 0;
    const failing = async () => {
      tries += 1;
      throw new Error('attempt to write a readonly database');
    };
    let running!: Promise<void>;
    act(() => {
      running = result.current.run(failing, () => message);
    });
    // The second click of a double click arrives after the write failed, while its message shows.
    await act(async () => {
      await Promise.resolve();
      await result.current.run(failing, () => message);
    });
    expect([tries, result.current.busy]).toEqual([1, true]);
    await act(async () => {
      closeMessage();
      await running;
    });
    expect(result.current.busy).toBe(false);
    await act(() => result.current.run(failing, () => undefined));
    expect(tries).toBe(2);
  });

  it('rethrows a rejection that has no handler, after giving the control back', async () => {
    const { result } = mount({});
    await act(async () => {
      await expect(result.current.run(() => Promise.reject(new Error('disk full')))).rejects.toThrow('disk full');
    });
    expect(result.current.busy).toBe(false);
  });
});

describe('in a dialog', () => {
  it('stays held while the dialog closes after a success, and is usable again at its next opening', async () => {
    const { result, rerender } = mount({ opened: true });
    await act(() => result.current.run(async () => undefined));
    rerender({ opened: false });
    expect(result.current.busy).toBe(true);
    let ran = false;
    await act(() => result.current.run(async () => void (ran = true)));
    expect(ran).toBe(false);

    rerender({ opened: true });
    expect(result.current.busy).toBe(false);
    await act(() => result.current.run(async () => void (ran = true)));
    expect(ran).toBe(true);
  });

  it('leaves a new opening alone when a run of an earlier one ends after it', async () => {
    const { result, rerender } = mount({ opened: true });
    const first = heldWork();
    let running!: Promise<void>;
    act(() => {
      running = result.current.run(first.work);
    });
    rerender({ opened: false });
    rerender({ opened: true });
    expect(result.current.busy).toBe(false);

    const second = heldWork();
    act(() => {
      void result.current.run(second.work);
    });
    expect(second.starts()).toBe(1);
    await act(async () => {
      first.ends[0](false);
      await running;
    });
    // The earlier run's failure does not give back the control the new opening's run holds.
    expect(result.current.busy).toBe(true);
  });
});
