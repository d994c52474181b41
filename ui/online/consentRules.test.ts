import { describe, expect, it } from 'vitest';
import { consentArguments, isAcceptAllowed, isContactMissing } from './consentRules';

describe('the consent rules', () => {
  it.each([
    // clinic name, e-mail, phone, typed phone → missing, allowed, the arguments' clinic name, e-mail, phone
    ['Drita', 'a@b.example', '', '', false, true, 'Drita', 'a@b.example', null],
    ['Drita', '', ' 069 ', '', false, true, 'Drita', null, '069'],
    ['', '', '', '', true, false, null, null, null],
    ['', ' ', '\t', '   ', true, false, null, null, null],
    ['  ', '', '', ' 044 1 ', true, true, null, null, '044 1'],
    [' Drita ', ' a@b.example ', '', '', false, true, 'Drita', 'a@b.example', null],
    ['Drita', '', '069', '044', false, true, 'Drita', null, '069'],
  ])(
    'clinic %j, e-mail %j, phone %j, typed %j',
    (clinicName, email, phone, typed, missing, allowed, sentName, sentEmail, sentPhone) => {
      const details = { clinicName, email, phone };
      expect(isContactMissing(details)).toBe(missing);
      expect(isAcceptAllowed(details, typed)).toBe(allowed);
      expect(consentArguments('d-1', details, typed)).toEqual({
        deviceId: 'd-1',
        clinicName: sentName,
        email: sentEmail,
        phone: sentPhone,
      });
    },
  );
});
