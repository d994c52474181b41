// The host's sending of the consent record to the maker.
import { invoke } from '../host';
import type { ConsentArgs } from './consentRules';

/** Sends the record Accept stands for; rejects with the host's error text. */
export function submitConsent(record: ConsentArgs): Promise<void> {
  return invoke<void>('submit_consent', { ...record });
}
