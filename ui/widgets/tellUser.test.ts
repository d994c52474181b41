// @vitest-environment jsdom
import { afterEach, describe, expect, it, vi } from 'vitest';
import { backgroundWrite } from './tellUser';

afterEach(() => vi.restoreAllMocks());

describe('telling the user of a failed write', () => {
  it('tells a background write once per run of failures, and again after a success', () => {
    const alert = vi.spyOn(window, 'alert').mockImplementation(() => undefined);
    const error = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    const draft = backgroundWrite('visit', 'patientDetail.messages.saveError');
    draft.failed('a');
    draft.failed('b');
    expect([alert.mock.calls.length, error.mock.calls.length]).toEqual([1, 2]);
    draft.succeeded();
    draft.failed('c');
    expect(alert).toHaveBeenCalledTimes(2);
  });
});
