import { describe, expect, it } from 'vitest';
import { canSend, sendArguments } from './supportForm';

const known = { contactName: 'Ana', phone: '069' };
const unknown = { contactName: null, phone: null };

describe('the support form', () => {
  it.each([
    ['a first thread with all three filled', unknown, { name: 'Ana', phone: '069', message: 'Hi' }, true],
    ['a first thread without a name', unknown, { name: '  ', phone: '069', message: 'Hi' }, false],
    ['a first thread without a phone', unknown, { name: 'Ana', phone: '', message: 'Hi' }, false],
    ['an empty contact counted as none', { contactName: '', phone: '' }, { name: '', phone: '', message: 'Hi' }, false],
    ['a known contact and a message', known, { name: '', phone: '', message: ' Hi ' }, true],
    ['a message of blanks only', known, { name: '', phone: '', message: ' \n\t ' }, false],
    ['a known name and a typed phone', { contactName: 'Ana', phone: null }, { name: '', phone: '069', message: 'Hi' }, true],
  ])('can send for %s: %s', (_case, contact, inputs, expected) => {
    expect(canSend(contact, inputs)).toBe(expected);
  });

  it.each([
    ['the contact unknown', unknown, { deviceId: 'd', contactName: 'Ana', phone: '069', body: 'Hi\nthere' }],
    ['only the phone unknown', { contactName: 'Ana', phone: '' }, { deviceId: 'd', phone: '069', body: 'Hi\nthere' }],
    ['the contact known', known, { deviceId: 'd', body: 'Hi\nthere' }],
  ])('sends trimmed values and the contact members only while needed, with %s', (_case, contact, expected) => {
    expect(sendArguments('d', contact, { name: ' Ana ', phone: ' 069 ', message: '  Hi\nthere \n' })).toEqual(expected);
  });
});
