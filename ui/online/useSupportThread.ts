import { useCallback, useEffect, useRef, useState } from 'react';
import { getDeviceId } from '../data';
import { tellWriteFailed } from '../widgets/tellUser';
import { canSend, sendArguments, type SupportFormInputs } from './supportForm';
import { listMessages, sendMessage, type MessagesThread } from './supportMessages';

const NO_THREAD: MessagesThread = { contactName: null, phone: null, messages: [] };

export interface SupportThreadState {
  loading: boolean;
  /** No thread has come yet: the first load failed, and so has every reload since. */
  unloaded: boolean;
  thread: MessagesThread;
  inputs: SupportFormInputs;
  setInput: (field: keyof SupportFormInputs, value: string) => void;
  sending: boolean;
  sendable: boolean;
  send: () => Promise<void>;
}

/** The support thread: loaded on mount (with the spinner) and again after each successful send
 *  (without it). Nothing is kept once the page is left; answers arriving later change nothing, and
 *  a send that ends after it loads nothing more. A send that fails is told, on the page or not. */
export function useSupportThread(): SupportThreadState {
  const [loading, setLoading] = useState(true);
  const [thread, setThread] = useState<MessagesThread>(NO_THREAD);
  const [unloaded, setUnloaded] = useState(true);
  const [inputs, setInputs] = useState<SupportFormInputs>({ name: '', phone: '', message: '' });
  const [sending, setSending] = useState(false);
  const mounted = useRef(true);
  const sendingNow = useRef(false);

  const reload = useCallback(async () => {
    try {
      const loaded = await listMessages(getDeviceId());
      if (!mounted.current) return;
      setThread(loaded);
      setUnloaded(false);
    } catch (error) {
      console.warn('[support] failed to load thread:', error);
    }
  }, []);

  useEffect(() => {
    mounted.current = true;
    void reload().finally(() => {
      if (mounted.current) setLoading(false);
    });
    return () => {
      mounted.current = false;
    };
  }, [reload]);

  const setInput = useCallback((field: keyof SupportFormInputs, value: string) => {
    setInputs((current) => ({ ...current, [field]: value }));
  }, []);

  const sendable = canSend(thread, inputs);

  const send = async () => {
    if (!sendable || sendingNow.current) return;
    sendingNow.current = true;
    setSending(true);
    try {
      await sendMessage(sendArguments(getDeviceId(), thread, inputs));
      if (!mounted.current) return;
      setInputs((current) => ({ ...current, message: '' }));
      await reload();
    } catch (error) {
      // Told also when the page was left meanwhile: the message was not sent either way.
      tellWriteFailed('support', 'about.support.sendFailed', error);
    } finally {
      sendingNow.current = false;
      if (mounted.current) setSending(false);
    }
  };

  return { loading, unloaded, thread, inputs, setInput, sending, sendable, send };
}
