// The consent dialog's rules, derived from the stored details and the typed phone at every render.
// A text is blank when nothing but white space is left after trimming.

export interface ConsentDetailsInput {
  clinicName: string;
  email: string;
  phone: string;
}

const isBlank = (text: string) => text.trim() === '';

/** Neither an e-mail address nor a phone is on file: the dialog asks for a phone. */
export function isContactMissing(details: ConsentDetailsInput): boolean {
  return isBlank(details.email) && isBlank(details.phone);
}

/** The stored phone, trimmed, when there is one; else the typed phone, trimmed. */
export function phoneToSend(details: ConsentDetailsInput, typedPhone: string): string {
  return isBlank(details.phone) ? typedPhone.trim() : details.phone.trim();
}

export function isAcceptAllowed(details: ConsentDetailsInput, typedPhone: string): boolean {
  return !isContactMissing(details) || typedPhone.trim() !== '';
}

export interface ConsentArgs {
  deviceId: string;
  clinicName: string | null;
  email: string | null;
  phone: string | null;
}

/** What Accept sends: trimmed values, null for a blank one. */
export function consentArguments(deviceId: string, details: ConsentDetailsInput, typedPhone: string): ConsentArgs {
  const phone = phoneToSend(details, typedPhone);
  return {
    deviceId,
    clinicName: isBlank(details.clinicName) ? null : details.clinicName.trim(),
    email: isBlank(details.email) ? null : details.email.trim(),
    phone: phone === '' ? null : phone,
  };
}
