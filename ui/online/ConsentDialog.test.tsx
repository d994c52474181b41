// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n';
import { installFakeHost, type FakeHost } from '../shell/testing/fakeHost';
import { renderInTheme } from '../shell/testing/render';
import { ConsentDialog } from './ConsentDialog';

const store = vi.hoisted(() => ({ settings: new Map<string, string>(), failWrites: false }));
vi.mock('../data', () => ({
  getDeviceId: () => 'device-1',
  setSetting: async (key: string, value: string) => {
    if (store.failWrites) throw 'database is locked';
    store.settings.set(key, value);
  },
}));

let host: FakeHost;
let submission: { resolve: () => void; reject: (error: string) => void } | null;
let onClose: ReturnType<typeof vi.fn<() => void>>;
let alerts: string[];

const NOT_SENT = "Your answer is saved, but your clinic's details could not be sent.";
const NOT_STORED = 'Failed to save changes. Please try again.';

const flush = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const button = (id: string) => screen.getByTestId(id) as HTMLButtonElement;
const escape = () => fireEvent.keyDown(screen.getByTestId('consent-dialog'), { key: 'Escape' });

function open(details: { clinicName?: string; email?: string; phone?: string } = {}) {
  renderInTheme(
    <ConsentDialog clinicName={details.clinicName ?? ''} email={details.email ?? ''} phone={details.phone ?? ''} onClose={onClose} />,
  );
}

beforeEach(async () => {
  store.settings = new Map();
  store.failWrites = false;
  submission = null;
  onClose = vi.fn<() => void>();
  host = installFakeHost({
    submit_consent: () =>
      new Promise((resolve, reject) => {
        submission = { resolve: () => resolve(null), reject };
      }),
  });
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  alerts = [];
  vi.spyOn(window, 'alert').mockImplementation((text) => void alerts.push(String(text)));
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the consent dialog', () => {
  it('shows the stored details that are not blank, as passed, and no phone field while a contact is on file', () => {
    open({ clinicName: ' Drita ', email: '  ', phone: '069 ' });
    expect(screen.getAllByTestId('consent-detail').map((e) => e.textContent)).toEqual(['Clinic Name:  Drita ', 'Phone: 069 ']);
    expect(screen.queryByTestId('consent-typed-phone')).toBeNull();
    expect(button('consent-accept').disabled).toBe(false);
  });

  it('asks for a phone, focused, when neither e-mail nor phone is on file, and sends it trimmed', async () => {
    open({ clinicName: 'Drita', email: ' ', phone: '' });
    await flush();
    const typed = screen.getByTestId('consent-typed-phone') as HTMLInputElement;
    expect(typed.type).toBe('tel');
    expect(document.activeElement).toBe(typed);
    expect(button('consent-accept').disabled).toBe(true);
    fireEvent.change(typed, { target: { value: '   ' } });
    expect(button('consent-accept').disabled).toBe(true);
    fireEvent.change(typed, { target: { value: ' 044 12 ' } });
    fireEvent.click(button('consent-accept'));
    expect(host.callsOf('submit_consent')).toEqual([{ deviceId: 'device-1', clinicName: 'Drita', email: null, phone: '044 12' }]);
  });

  it.each([
    ['the record is sent', (s: NonNullable<typeof submission>) => s.resolve(), []],
    ['the submission fails', (s: NonNullable<typeof submission>) => s.reject('consent submission failed: x'), [NOT_SENT]],
  ])('stores "accepted" and closes when %s, telling only of a record not sent', async (_case, settle, told) => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    open({ email: 'a@b.example' });
    fireEvent.click(button('consent-accept'));
    expect(button('consent-accept').textContent).toBe('Saving…');
    expect(button('consent-reject').disabled).toBe(true);
    await act(async () => settle(submission!));
    await flush();
    expect(store.settings.get('data_sharing_consent')).toBe('accepted');
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(host.callsOf('submit_consent')).toEqual([{ deviceId: 'device-1', clinicName: null, email: 'a@b.example', phone: null }]);
    expect(alerts).toEqual(told);
  });

  it.each([
    ['Escape', () => escape()],
    ['the close button', () => fireEvent.click(document.querySelector('.mantine-Modal-close')!)],
  ])('goes at once on %s while the record is on its way, stores "accepted" when it has gone, and tells it was not sent', async (_case, dismiss) => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    open({ email: 'a@b.example' });
    fireEvent.click(button('consent-accept'));
    dismiss();
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(store.settings.size).toBe(0);
    cleanup(); // the shell takes the dialog away
    await act(async () => submission!.reject('no complete answer within 30 s; the request was given up'));
    await flush();
    expect(store.settings.get('data_sharing_consent')).toBe('accepted');
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(errors.mock.calls).toEqual([['[consent] a write failed:', 'no complete answer within 30 s; the request was given up']]);
    expect(alerts).toEqual([NOT_SENT]);
  });

  it('stores "rejected" and sends nothing on Reject; a dismissal stores nothing', async () => {
    open({ email: 'a@b.example' });
    escape();
    expect(onClose).toHaveBeenCalledTimes(1);
    expect(store.settings.size).toBe(0);
    fireEvent.click(button('consent-reject'));
    await flush();
    expect(store.settings.get('data_sharing_consent')).toBe('rejected');
    expect(onClose).toHaveBeenCalledTimes(2);
    expect(host.callsOf('submit_consent')).toEqual([]);
  });

  it('stays open with both buttons usable, and tells, when the answer cannot be stored', async () => {
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    store.failWrites = true;
    open({ phone: '069' });
    fireEvent.click(button('consent-reject'));
    await flush();
    fireEvent.click(button('consent-accept'));
    await act(async () => submission!.resolve());
    await flush();
    expect(onClose).not.toHaveBeenCalled();
    expect([button('consent-accept').disabled, button('consent-reject').disabled]).toEqual([false, false]);
    expect(button('consent-accept').textContent).toBe('Accept');
    expect(alerts).toEqual([NOT_STORED, NOT_STORED]);
  });
});
