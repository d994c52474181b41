import { beforeAll, describe, expect, it } from 'vitest';
import { changeLanguage, i18n } from '../i18n';
import { activityLabel, activityTime } from './activityText';

beforeAll(async () => {
  await changeLanguage('en');
});

const t = (key: string, options: { name: string }) => i18n.t(key, options);

describe('an activity entry', () => {
  // Which payloads name what is the data store's (its timeline test); here, the name it gives.
  it.each([
    ['session_service.finalized', 'Checkup', 'Service finalized: Checkup'],
    ['session_service.finalized', null, 'Service finalized: '],
    ['session_service.added', null, 'Service added: '],
    ['session_service.edited_after_final', '42', 'Service edited: 42'],
    ['patient.demographics_updated', null, 'Patient details updated'],
    ['growth_measurement_added', null, 'Growth measurement recorded'],
    ['session.teleported', null, 'activities.eventType.session.teleported'],
  ])('of type %s with the name %s reads %j', (eventType, name, expected) => {
    expect(activityLabel(t, { eventType, name })).toBe(expected);
  });

  it.each([
    ['2026-03-04T23:30:00.000Z', Date.UTC(2026, 2, 4, 23, 30)],
    ['2026-03-04 23:30:00', Date.UTC(2026, 2, 4, 23, 30)],
    ['2026-03-04T23:30:00', Date.UTC(2026, 2, 4, 23, 30)],
    ['2026-03-05T00:30:00+01:00', Date.UTC(2026, 2, 4, 23, 30)],
  ])('stamped %s shows that instant in the default locale', (occurredAt, instant) => {
    expect(activityTime(occurredAt)).toBe(new Date(instant).toLocaleString());
  });

  it.each(['yesterday', '2026-02-30 10:00:00', ''])('stamped %j shows the stamp as stored', (occurredAt) => {
    expect(activityTime(occurredAt)).toBe(occurredAt);
  });
});
