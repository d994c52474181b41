import { describe, expect, it } from 'vitest';
import { readWindowView } from './windowView';

describe('readWindowView', () => {
  it.each([
    ['', { kind: 'main' }],
    ['?view=Settings', { kind: 'main' }],
    ['?view=reports', { kind: 'main' }],
    ['?view=settings', { kind: 'settings' }],
    ['?view=settings&patientId=3', { kind: 'settings' }],
    ['?view=growth-chart&patientId=7', { kind: 'growth-chart', patientId: 7 }],
    ['?view=growth-chart', { kind: 'growth-chart', patientId: null }],
    ['?view=growth-chart&patientId=0', { kind: 'growth-chart', patientId: null }],
    ['?view=growth-chart&patientId=-4', { kind: 'growth-chart', patientId: null }],
    ['?view=growth-chart&patientId=1.5', { kind: 'growth-chart', patientId: null }],
    ['?view=growth-chart&patientId=7abc', { kind: 'growth-chart', patientId: null }],
    ['?view=growth-chart&patientId=%207', { kind: 'growth-chart', patientId: null }],
    ['?view=growth-chart&patientId=1e3', { kind: 'growth-chart', patientId: null }],
    ['?view=growth-chart&patientId=99999999999999999999', { kind: 'growth-chart', patientId: null }],
  ])('reads %j', (search, view) => {
    expect(readWindowView(search)).toEqual(view);
  });
});
