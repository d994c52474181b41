// The support form's rules: which contact fields are asked for, when Send is enabled, and what a
// send carries.
import type { SendMessageArgs } from './supportMessages';

export interface SupportFormInputs {
  name: string;
  phone: string;
  message: string;
}

/** A contact value the thread does not hold yet (an empty text counts as none). */
export function isLacking(value: string | null): boolean {
  return value === null || value === '';
}

export interface ThreadContact {
  contactName: string | null;
  phone: string | null;
}

export function canSend(contact: ThreadContact, inputs: SupportFormInputs): boolean {
  if (isLacking(contact.contactName) && inputs.name.trim() === '') return false;
  if (isLacking(contact.phone) && inputs.phone.trim() === '') return false;
  return inputs.message.trim() !== '';
}

/** The trimmed values, with the contact members only while the thread lacks them. */
export function sendArguments(deviceId: string, contact: ThreadContact, inputs: SupportFormInputs): SendMessageArgs {
  const args: SendMessageArgs = { deviceId, body: inputs.message.trim() };
  if (isLacking(contact.contactName)) args.contactName = inputs.name.trim();
  if (isLacking(contact.phone)) args.phone = inputs.phone.trim();
  return args;
}
