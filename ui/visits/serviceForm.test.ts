import { describe, expect, it } from 'vitest';
import type { Service } from '../data';
import { draftFromService, durationChoices, submittedValues, type ServiceDraft } from './serviceForm';

const service = (extra: Partial<Service>): Service => ({
  id: 4,
  name: 'Ultrasound',
  icon: 'scan',
  color: 'teal',
  price: 12.5,
  durationMinutes: 30,
  captureKind: 'simple',
  ...extra,
});

describe('filling the service dialog', () => {
  it.each<[string, Service | null, Partial<ServiceDraft>]>([
    ['a new service', null, { name: '', icon: 'stethoscope', color: 'gray', priceText: '', durationMinutes: 15, captureKind: 'simple' }],
    ['a stored service', service({}), { name: 'Ultrasound', icon: 'scan', color: 'teal', priceText: '12.5', durationMinutes: 30 }],
    ['a price of 0', service({ price: 0 }), { priceText: '' }],
    ['a whole price', service({ price: 15 }), { priceText: '15' }],
    ['a length of 0', service({ durationMinutes: 0 }), { durationMinutes: 15 }],
    ['a negative length', service({ durationMinutes: -10 }), { durationMinutes: 15 }],
    ['a length outside the choices', service({ durationMinutes: 37 }), { durationMinutes: 37 }],
    ['an unknown icon and colour', service({ icon: 'Scan', color: 'turquoise' }), { icon: 'Scan', color: 'turquoise' }],
    ['an empty icon and colour', service({ icon: '', color: '' }), { icon: 'stethoscope', color: 'gray' }],
    ['a consultation', service({ captureKind: 'consultation' }), { captureKind: 'consultation' }],
  ])('from %s', (_case, from, expected) => {
    expect(draftFromService(from)).toMatchObject(expected);
  });
});

describe('submitting the service dialog', () => {
  const draft = (extra: Partial<ServiceDraft>): ServiceDraft => ({ ...draftFromService(service({})), ...extra });

  it.each<[string, Partial<ServiceDraft>, { name: string; price: number } | null]>([
    ['a blank name', { name: '   ' }, null],
    ['an empty name', { name: '' }, null],
    ['a name with spaces around it', { name: '  Ultrasound  ' }, { name: 'Ultrasound', price: 12.5 }],
    ['an empty price', { priceText: '' }, { name: 'Ultrasound', price: 0 }],
    ['a price that is not a number', { priceText: 'abc' }, null],
    ['a price with cents', { priceText: '12.50' }, { name: 'Ultrasound', price: 12.5 }],
    ['a price with a decimal comma', { priceText: '25,5' }, { name: 'Ultrasound', price: 25.5 }],
    ['a negative price', { priceText: '-5' }, null],
    ['a price with three decimals', { priceText: '12,345' }, null],
  ])('with %s', (_case, entries, expected) => {
    const values = submittedValues(draft(entries));
    expect(values && { name: values.name, price: values.price }).toEqual(expected);
  });

  it('hands on the icon, colour, length and kind as entered', () => {
    expect(submittedValues(draft({ icon: 'Scan', durationMinutes: 37, captureKind: 'pediatric' }))).toEqual({
      name: 'Ultrasound',
      icon: 'Scan',
      color: 'teal',
      price: 12.5,
      durationMinutes: 37,
      captureKind: 'pediatric',
    });
  });
});

it('offers the ten lengths, and a kept length outside them in its place', () => {
  expect(durationChoices(15)).toEqual([5, 10, 15, 20, 25, 30, 45, 60, 90, 120]);
  expect(durationChoices(37)).toEqual([5, 10, 15, 20, 25, 30, 37, 45, 60, 90, 120]);
});
