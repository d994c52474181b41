import { useCallback, useEffect, useRef, useState } from 'react';
import { getDeviceId } from '../data';
import { tellWriteFailed } from '../widgets/tellUser';
import { useOneClickAction } from '../widgets/useOneClickAction';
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
  // One send at a time, also for a second click that comes before the button is drawn busy.
  const sending = useOneClickAction({ reusable: true });
  const mounted = useRef(true);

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
    if (!sendable) return;
    await sending.run(
      async () => {
        await sendMessage(sendArguments(getDeviceId(), thread, inputs));
        if (!mounted.current) return;
        setInputs((current) => ({ ...current, message: '' }));
        await reload();
      },
      // Told also when the page was left meanwhile: the message was not sent either way.
      (error) => tellWriteFailed('support', 'about.support.sendFailed', error),
    );
  };

  return { loading, unloaded, thread, inputs, setInput, sending: sending.busy, sendable, send };
}
