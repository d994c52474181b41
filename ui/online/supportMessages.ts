// The interface's calls of the two support-message commands: they add nothing, resolving with the
// host's answer and rejecting with its error text unchanged.
import { invoke } from '../host';

export interface SupportMessage {
  /** "tolmark" for the maker's replies; any other value is the practice's own message. */
  sender: string;
  body: string;
  created_at: string;
}

export interface MessagesThread {
  contactName: string | null;
  phone: string | null;
  messages: SupportMessage[];
}

export function listMessages(deviceId: string): Promise<MessagesThread> {
  return invoke<MessagesThread>('list_messages', { deviceId });
}

export interface SendMessageArgs {
  deviceId: string;
  contactName?: string;
  phone?: string;
  body: string;
}

export function sendMessage(args: SendMessageArgs): Promise<null> {
  return invoke<null>('send_message', { ...args });
}
