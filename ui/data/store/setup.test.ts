import { describe, expect, it } from 'vitest';

import { DEFAULT_PRESCRIPTION_TERMS, DEFAULT_VACCINE_SCHEDULE } from './seeds';
import { dumpDatabase, runScript } from '../testing/dump';
import { useSqlHost } from '../testing/host';
import { openRawDatabase, openWindow } from '../testing/window';

const host = useSqlHost();

async function startWindow(): Promise<void> {
  const win = await openWindow(host.current);
  await win.db.initDatabase();
}

describe('the set-up of a fresh file', () => {
  it('writes the seeds, the device id and the backfill flags and nothing else', async () => {
    await startWindow();
    const db = await openRawDatabase(host.current);

    const settings = await db.select<{ key: string; value: string }>('SELECT key, value FROM settings');
    expect(settings.map((s) => s.key)).toEqual([
      'device_id',
      'activities_backfill_done_v1',
      'clinical_detail_backfill_done_v1',
      'guardian_backfill_done_v1',
    ]);

    const terms = await db.select<{ field_key: string; term: string; weight: number }>(
      'SELECT field_key, term, weight FROM text_suggestions ORDER BY id',
    );
    expect(terms).toHaveLength(50);
    expect(terms.map((t) => t.term)).toEqual(DEFAULT_PRESCRIPTION_TERMS);
    expect(new Set(terms.map((t) => `${t.field_key}/${t.weight}`))).toEqual(new Set(['consultation.prescriptions/3']));

    expect(
      await db.select(
        'SELECT id, name, icon, color, price, duration_minutes, capture_kind, device_id, needs_sync, created_at, updated_at, deleted_at FROM services',
      ),
    ).toEqual([
      {
        id: 1,
        name: 'Konsultë',
        icon: 'clipboardPulse',
        color: 'blue',
        price: 0,
        duration_minutes: 15,
        capture_kind: 'consultation',
        device_id: settings[0].value,
        needs_sync: 1,
        created_at: null,
        updated_at: null,
        deleted_at: null,
      },
    ]);

    const schedule = await db.select<{ id: number; vaccine_name: string; dose_number: number; due_months: number; sort_order: number }>(
      'SELECT id, vaccine_name, dose_number, due_months, sort_order FROM pediatric_vaccine_schedule ORDER BY id',
    );
    expect(schedule.map((row) => row.id)).toEqual(Array.from({ length: 29 }, (_, i) => i + 1));
    expect(schedule.map((r) => [r.vaccine_name, r.dose_number, r.due_months, r.sort_order])).toEqual(
      DEFAULT_VACCINE_SCHEDULE.map((d) => [d.vaccineName, d.doseNumber, d.dueMonths, d.sortOrder]),
    );
    // Spot checks against the published schedule, independent of the seed list.
    expect(schedule[10]).toMatchObject({ vaccine_name: 'Difteria, Tetanusi, Pertusisi (DTaP)', dose_number: 5, due_months: 54 });
    expect(schedule[28]).toMatchObject({ vaccine_name: 'Hepatiti A (HepA)', dose_number: 2, due_months: 18, sort_order: 8 });

    const filled = await db.select<{ name: string }>(
      `SELECT name FROM sqlite_master m WHERE type = 'table'
         AND name NOT IN ('settings', 'text_suggestions', 'services', 'pediatric_vaccine_schedule', 'sqlite_sequence')
         AND NOT EXISTS (SELECT 1 FROM pragma_table_list l WHERE l.name = m.name AND l.type = 'shadow')
         AND EXISTS (SELECT 1 FROM pragma_table_info(m.name))`,
    );
    for (const { name } of filled) {
      expect(await db.select(`SELECT COUNT(*) AS n FROM ${name}`), name).toEqual([{ n: 0 }]);
    }
  });

  it('is left byte for byte as it was by the set-up of a second window', async () => {
    await startWindow();
    const db = await openRawDatabase(host.current);
    const first = await dumpDatabase(db);
    await startWindow();
    expect(await dumpDatabase(db)).toBe(first);
  });
});

describe('the seeds on a database in use', () => {
  it('raise low weights, keep what the practice changed and never come back once deleted', async () => {
    await startWindow();
    const db = await openRawDatabase(host.current);
    await runScript(
      db,
      `UPDATE text_suggestions SET term = 'PARACETAMOL', weight = 1 WHERE term = 'Paracetamol';
       UPDATE text_suggestions SET weight = 13, last_used_at = '2024-01-01 08:00:00' WHERE term = 'Ibuprofen';
       DELETE FROM text_suggestions WHERE term = 'Warfarin';
       INSERT INTO text_suggestions (field_key, term, weight) VALUES ('consultation.plan', 'Aspirin', 1);
       UPDATE services SET deleted_at = '2024-02-01T10:00:00.000Z';
       UPDATE pediatric_vaccine_schedule SET deleted_at = '2024-02-01T10:00:00.000Z';`,
    );
    await startWindow();

    expect(
      await db.select(
        `SELECT field_key, term, weight, last_used_at IS NOT NULL AS used FROM text_suggestions
          WHERE term IN ('Paracetamol', 'Ibuprofen', 'Warfarin', 'Aspirin') ORDER BY field_key, term`,
      ),
    ).toEqual([
      { field_key: 'consultation.plan', term: 'Aspirin', weight: 1, used: 1 },
      { field_key: 'consultation.prescriptions', term: 'Aspirin', weight: 3, used: 1 },
      { field_key: 'consultation.prescriptions', term: 'Ibuprofen', weight: 13, used: 1 },
      { field_key: 'consultation.prescriptions', term: 'PARACETAMOL', weight: 3, used: 1 },
      { field_key: 'consultation.prescriptions', term: 'Warfarin', weight: 3, used: 1 },
    ]);
    expect(await db.select("SELECT last_used_at FROM text_suggestions WHERE term = 'Ibuprofen'")).toEqual([
      { last_used_at: '2024-01-01 08:00:00' },
    ]);
    expect(await db.select('SELECT COUNT(*) AS n FROM text_suggestions')).toEqual([{ n: 51 }]);
    expect(await db.select('SELECT COUNT(*) AS n FROM services')).toEqual([{ n: 1 }]);
    expect(await db.select('SELECT COUNT(*) AS n FROM pediatric_vaccine_schedule WHERE deleted_at IS NULL')).toEqual([
      { n: 0 },
    ]);
  });
});
