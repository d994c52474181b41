/** Splits the name typed for a booking into the registration form's first and last name. */
export function splitPrefillName(text: string): { firstName: string; lastName: string } {
  const [firstName = '', ...rest] = text.trim().split(/\s+/).filter((part) => part !== '');
  return { firstName, lastName: rest.join(' ') };
}
