// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n';
import { installFakeHost, type FakeHost } from '../shell/testing/fakeHost';
import { renderInTheme } from '../shell/testing/render';
import { AboutScreen } from './AboutScreen';
import type { MessagesThread } from './supportMessages';

const device = vi.hoisted(() => ({ id: 'device-1' }));
vi.mock('../data', () => ({ getDeviceId: () => device.id, APP_VERSION: '1.13.0' }));

let host: FakeHost;
let thread: MessagesThread;
let alerts: string[];

const flush = () => act(() => new Promise((resolve) => setTimeout(resolve, 0)));
const type = (testId: string, value: string) => fireEvent.change(screen.getByTestId(testId), { target: { value } });
const valueOf = (testId: string) => (screen.getByTestId(testId) as HTMLInputElement).value;
const sendButton = () => screen.getByTestId('support-send') as HTMLButtonElement;

async function openAbout() {
  renderInTheme(<AboutScreen />);
  await flush();
}

beforeEach(async () => {
  device.id = 'device-1';
  thread = { contactName: null, phone: null, messages: [] };
  alerts = [];
  host = installFakeHost({
    list_messages: () => thread,
    send_message: () => null,
  });
  vi.spyOn(console, 'warn').mockImplementation(() => undefined);
  vi.spyOn(window, 'alert').mockImplementation((text) => void alerts.push(String(text)));
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

describe('the About screen', () => {
  it('shows its cards, the contact links and the version, in either language', async () => {
    await openAbout();
    expect(screen.getByTestId('page-header-title').textContent).toBe('About');
    expect(screen.getByTestId('about-version').textContent).toBe('Version 1.13.0');
    const mail = screen.getByTestId('about-mail');
    expect(mail.getAttribute('href')).toBe(`mailto:${mail.textContent}`);
    for (const id of ['about-site', 'about-cloud-site']) {
      const link = screen.getByTestId(id);
      expect(link.getAttribute('target')).toBe('_blank');
      expect(link.getAttribute('rel')).toBe('noopener noreferrer');
      expect(new URL(link.getAttribute('href')!).host).toBe(link.textContent);
    }
    await act(() => i18n.changeLanguage('sq'));
    expect(screen.getByTestId('page-header-title').textContent).toBe('Informacion');
    expect(screen.getByTestId('about-version').textContent).toBe('Versioni 1.13.0');
  });
});

describe('the support thread', () => {
  it('loads with the device id of the moment, the spinner on the first load only', async () => {
    let answer: (() => void) | null = null;
    host.handle('list_messages', () => new Promise((resolve) => (answer = () => resolve(thread))));
    renderInTheme(<AboutScreen />);
    expect(screen.getByTestId('support-loading')).toBeTruthy();
    await act(async () => answer!());
    expect(screen.queryByTestId('support-loading')).toBeNull();
    expect(screen.getByTestId('support-thread-empty').textContent).toBe('No messages yet.');
    expect(host.callsOf('list_messages').every((args) => args.deviceId === 'device-1')).toBe(true);

    device.id = 'device-2';
    type('support-name', 'Ana');
    type('support-phone', '069');
    type('support-message-input', 'Hi');
    fireEvent.click(sendButton());
    await flush();
    expect(screen.queryByTestId('support-loading')).toBeNull();
    expect(sendButton().textContent).toBe('Sending…');
    await act(async () => answer!());
    expect(sendButton().textContent).toBe('Send');
    expect(host.callsOf('send_message')).toEqual([{ deviceId: 'device-2', contactName: 'Ana', phone: '069', body: 'Hi' }]);
    expect(host.callsOf('list_messages').at(-1)).toEqual({ deviceId: 'device-2' });
  });

  it.each([
    ['an unknown contact', { contactName: null, phone: null }, ['support-name', 'support-phone']],
    ['an empty contact name', { contactName: '', phone: '069' }, ['support-name']],
    ['a known name only', { contactName: 'Ana', phone: null }, ['support-phone']],
    ['a known contact', { contactName: 'Ana', phone: '069' }, []],
  ])('asks only for what the thread lacks, with %s', async (_case, contact, shown) => {
    thread = { ...contact, messages: [] };
    await openAbout();
    const fields = ['support-name', 'support-phone'].filter((id) => screen.queryByTestId(id) !== null);
    expect(fields).toEqual(shown);
    expect(sendButton().disabled).toBe(true);
    for (const id of fields) type(id, ' x ');
    type('support-message-input', '   ');
    expect(sendButton().disabled).toBe(true);
    type('support-message-input', ' Hello ');
    expect(sendButton().disabled).toBe(false);
    fireEvent.click(sendButton());
    fireEvent.click(sendButton());
    await flush();
    const expected: Record<string, string> = { deviceId: 'device-1', body: 'Hello' };
    if (fields.includes('support-name')) expected.contactName = 'x';
    if (fields.includes('support-phone')) expected.phone = 'x';
    expect(host.callsOf('send_message')).toEqual([expected]);
    expect(valueOf('support-message-input')).toBe('');
  });

  it('labels the senders, keeps line breaks and shows an unreadable time as it came', async () => {
    thread = {
      contactName: 'Ana',
      phone: '069',
      messages: [
        { sender: 'clinic', body: 'a\n  b', created_at: '2026-01-02T10:00:00Z' },
        { sender: 'tolmark', body: 'Hello', created_at: 'not a date' },
        { sender: '', body: 'c', created_at: '' },
      ],
    };
    await openAbout();
    const texts = (id: string) => screen.getAllByTestId(id).map((e) => e.textContent);
    expect(texts('support-message-sender')).toEqual(['You', 'Tolmark', 'You']);
    expect(texts('support-message-body')).toEqual(['a\n  b', 'Hello', 'c']);
    expect(texts('support-message-time')).toEqual([new Date('2026-01-02T10:00:00Z').toLocaleString(), 'not a date', '']);
  });

  it('keeps the inputs and alerts, never with the host text, when a send fails', async () => {
    host.handle('send_message', () => Promise.reject('failed to send message: boom'));
    vi.spyOn(console, 'error').mockImplementation(() => undefined);
    await openAbout();
    type('support-name', 'Ana');
    type('support-phone', '069');
    type('support-message-input', 'Hi');
    const loads = host.callsOf('list_messages').length;
    fireEvent.click(sendButton());
    await flush();
    expect(alerts).toEqual(['Could not send your message. Please try again.']);
    expect(console.error).toHaveBeenCalledWith('[support] a write failed:', 'failed to send message: boom');
    expect(host.callsOf('list_messages').length).toBe(loads);
    expect([valueOf('support-name'), valueOf('support-phone'), valueOf('support-message-input')]).toEqual(['Ana', '069', 'Hi']);
    expect(sendButton().disabled).toBe(false);
    expect(document.body.textContent).not.toContain('boom');
  });

  it('says the thread could not be loaded, never that it is empty, until a load succeeds', async () => {
    host.handle('list_messages', () => Promise.reject('no complete answer within 30 s; the request was given up'));
    await openAbout();
    expect(screen.getByTestId('support-thread-load-failed').textContent).toBe(
      'Could not load the messages. Check the internet connection and open this page again.',
    );
    expect(screen.queryByTestId('support-thread-empty')).toBeNull();
    expect(document.body.textContent).not.toContain('given up');
    type('support-name', 'Ana');
    type('support-phone', '069');
    type('support-message-input', 'Hi');
    fireEvent.click(sendButton());
    await flush();
    expect(screen.getByTestId('support-thread-load-failed')).toBeTruthy();
    host.handle('list_messages', () => thread);
    type('support-message-input', 'Again');
    fireEvent.click(sendButton());
    await flush();
    expect(screen.queryByTestId('support-thread-load-failed')).toBeNull();
    expect(screen.getByTestId('support-thread-empty')).toBeTruthy();
    await act(() => i18n.changeLanguage('sq'));
    host.handle('list_messages', () => Promise.reject('down'));
    cleanup();
    await openAbout();
    expect(screen.getByTestId('support-thread-load-failed').textContent).toBe(
      'Mesazhet nuk u ngarkuan. Kontrolloni lidhjen me internetin dhe hapeni përsëri këtë faqe.',
    );
  });

  it.each([
    ['succeeds', () => null, []],
    ['fails', () => Promise.reject('no complete answer within 30 s; the request was given up'), ['Could not send your message. Please try again.']],
  ])('loads nothing more when a send %s after the page was left, and tells only of a failure', async (_case, outcome, told) => {
    const errors = vi.spyOn(console, 'error').mockImplementation(() => undefined);
    let finish: (() => void) | null = null;
    host.handle('send_message', () => new Promise((resolve) => (finish = () => resolve(outcome()))));
    await openAbout();
    type('support-name', 'Ana');
    type('support-phone', '069');
    type('support-message-input', 'Hi');
    fireEvent.click(sendButton());
    const loads = host.callsOf('list_messages').length;
    cleanup();
    await act(async () => finish!());
    await flush();
    expect(host.callsOf('list_messages').length).toBe(loads);
    expect(alerts).toEqual(told);
    expect(errors.mock.calls).toEqual(told.length === 0 ? [] : [['[support] a write failed:', 'no complete answer within 30 s; the request was given up']]);
  });

  it('keeps the last thread and shows nothing of the error when a load fails', async () => {
    thread = { contactName: 'Ana', phone: '069', messages: [{ sender: 'tolmark', body: 'Old', created_at: 'x' }] };
    await openAbout();
    host.handle('list_messages', () => Promise.reject('failed to load messages: down'));
    type('support-message-input', 'New');
    fireEvent.click(sendButton());
    await flush();
    expect(screen.getAllByTestId('support-message-body').map((e) => e.textContent)).toEqual(['Old']);
    expect(console.warn).toHaveBeenCalledWith('[support] failed to load thread:', 'failed to load messages: down');
    expect(alerts).toEqual([]);
    expect(document.body.textContent).not.toContain('down');
  });
});
