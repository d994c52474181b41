// The one-time backfills bring data written under older models of the store into the current
// one: a synthesised history in `activities` for the visits, visit services and patients made
// before the log existed; the notes and form data services kept in their own row copied into the
// detail tables; the single legacy guardian name of a patient turned into a guardian record.
//
// They run inside the set-up, on its handle, each after the one before. Each is guarded by its
// own flag in `settings` and sets it ("1") only when it has finished; every write is guarded by
// the data itself (a record that has events in the log, a fixed sync id per synthesised event, an
// existing detail row, an existing guardian), so a backfill run again, its flag lost, writes
// nothing twice.
import type { Database, SqlValue } from './connection';
import { getDeviceId } from './device';
import {
  type ConsultationValue,
  type PediatricValue,
  upsertGeneralConsultationRow,
  upsertGeneralServiceRow,
  upsertPediatricConsultationRow,
} from './detailRows';
import { readSetting, writeSetting } from './settingsQueries';
import { parseInstant } from '../common/time';

export const ACTIVITIES_BACKFILL_FLAG = 'activities_backfill_done_v1';
export const CLINICAL_DETAIL_BACKFILL_FLAG = 'clinical_detail_backfill_done_v1';
export const GUARDIAN_BACKFILL_FLAG = 'guardian_backfill_done_v1';

/** A final service edited more than this long after it was added also gets an edited event. */
export const EDITED_AFTER_FINAL_MS = 3 * 60 * 60 * 1000;

interface SynthesisedEvent {
  entityType: 'session' | 'session_service' | 'patient';
  entitySyncId: string;
  eventType: string;
  suffix: string;
  occurredAt: unknown;
  payload: unknown;
}

function present(value: unknown): boolean {
  return value !== null && value !== undefined && value !== '';
}

/** Runs the backfill unless its flag holds a value; sets the flag once it has finished. */
async function once(db: Database, flag: string, backfill: (db: Database) => Promise<void>): Promise<void> {
  const done = await readSetting(db, flag);
  if (done !== null && done !== '') return;
  await backfill(db);
  await writeSetting(db, flag, '1');
}

/** One event, skipped when the log already holds its sync id (or when it has no time). */
async function writeEvent(db: Database, event: SynthesisedEvent): Promise<void> {
  const payload: SqlValue = event.payload === null ? null : JSON.stringify(event.payload);
  await db.execute(
    `INSERT OR IGNORE INTO activities
       (entity_type, entity_sync_id, event_type, occurred_at, seq, payload, actor_name, actor_user_sync_id,
        sync_id, device_id, needs_sync, synced_at)
     VALUES ($1, $2, $3, $4, 0, $5, NULL, NULL, $6, $7, 1, NULL)`,
    [
      event.entityType,
      event.entitySyncId,
      event.eventType,
      (event.occurredAt ?? null) as SqlValue,
      payload,
      `${event.entitySyncId}-${event.suffix}`,
      getDeviceId(),
    ],
  );
}

interface VisitSource {
  sync_id: string;
  status: string | null;
  scheduled_at: string | null;
  started_at: string | null;
  ended_at: string | null;
  created_at: string | null;
  updated_at: string | null;
}

export function visitEvents(row: VisitSource): SynthesisedEvent[] {
  const base = { entityType: 'session' as const, entitySyncId: row.sync_id };
  const events: SynthesisedEvent[] = [
    {
      ...base,
      eventType: 'session.created',
      suffix: 'created',
      occurredAt: row.created_at,
      payload: { status: row.status, scheduled_at: row.scheduled_at ?? null },
    },
  ];
  if (present(row.started_at)) {
    events.push({
      ...base,
      eventType: 'session.checked_in',
      suffix: 'checked_in',
      occurredAt: row.started_at,
      payload: { checked_in_at: row.started_at },
    });
  }
  if (present(row.ended_at)) {
    events.push({
      ...base,
      eventType: 'session.checked_out',
      suffix: 'checked_out',
      occurredAt: row.ended_at,
      payload: { checked_out_at: row.ended_at },
    });
  }
  if (row.status === 'cancelled') {
    events.push({ ...base, eventType: 'session.cancelled', suffix: 'cancelled', occurredAt: row.updated_at, payload: null });
  }
  return events;
}

interface ServiceSource {
  sync_id: string;
  status: string | null;
  created_at: string | null;
  updated_at: string | null;
}

export function serviceEvents(row: ServiceSource): SynthesisedEvent[] {
  const base = { entityType: 'session_service' as const, entitySyncId: row.sync_id, payload: null };
  const events: SynthesisedEvent[] = [
    { ...base, eventType: 'session_service.added', suffix: 'added', occurredAt: row.created_at },
  ];
  if (row.status === 'final') {
    events.push({ ...base, eventType: 'session_service.finalized', suffix: 'finalized', occurredAt: row.updated_at });
    // Both stamps are read as the instants they denote (the database's stamp form is UTC).
    const added = parseInstant(row.created_at);
    const edited = parseInstant(row.updated_at);
    if (added !== null && edited !== null && edited - added > EDITED_AFTER_FINAL_MS) {
      events.push({
        ...base,
        eventType: 'session_service.edited_after_final',
        suffix: 'edited_after_final',
        occurredAt: row.updated_at,
      });
    }
  }
  return events;
}

/** The records of a table that have a sync id and no event in the log yet: a record with a
 *  history of its own (written as it was made, or imported with it) gets no second one, also
 *  where the flag went missing while the records stayed. */
function withoutHistory(table: string, entityType: SynthesisedEvent['entityType']): string {
  return `sync_id IS NOT NULL AND NOT EXISTS (
            SELECT 1 FROM activities a WHERE a.entity_type = '${entityType}' AND a.entity_sync_id = ${table}.sync_id)`;
}

/** A synthesised history for every visit, visit service and patient with a sync id and none yet. */
export async function backfillActivities(db: Database): Promise<void> {
  await once(db, ACTIVITIES_BACKFILL_FLAG, async () => {
    const visits = await db.select<VisitSource>(
      `SELECT sync_id, status, scheduled_at, started_at, ended_at, created_at, updated_at
         FROM sessions WHERE ${withoutHistory('sessions', 'session')}`,
    );
    for (const visit of visits) for (const event of visitEvents(visit)) await writeEvent(db, event);
    const services = await db.select<ServiceSource>(
      `SELECT sync_id, status, created_at, updated_at FROM session_services WHERE ${withoutHistory('session_services', 'session_service')}`,
    );
    for (const service of services) for (const event of serviceEvents(service)) await writeEvent(db, event);
    const patients = await db.select<{ sync_id: string; created_at: string | null }>(
      `SELECT sync_id, created_at FROM patients WHERE ${withoutHistory('patients', 'patient')}`,
    );
    for (const patient of patients) {
      await writeEvent(db, {
        entityType: 'patient',
        entitySyncId: patient.sync_id,
        eventType: 'patient.created',
        suffix: 'created',
        occurredAt: patient.created_at,
        payload: null,
      });
    }
  });
}

/** Form data as the backfill reads it: text that is not a JSON object gives an empty object. */
function readFormData(text: string): Record<string, unknown> {
  try {
    const parsed: unknown = JSON.parse(text);
    return typeof parsed === 'object' && parsed !== null && !Array.isArray(parsed) ? (parsed as Record<string, unknown>) : {};
  } catch {
    return {};
  }
}

interface DetailSource {
  id: number;
  session_id: number | null;
  service_id: number | null;
  kind: string | null;
  notes: string | null;
  form_data: string | null;
  has_consultation: number;
  has_pediatric: number;
  has_general: number;
}

/** Each service's notes or form data copied into the detail row of its kind, for services that
 *  have none yet; the service row itself stays as it is. */
export async function backfillClinicalDetails(db: Database): Promise<void> {
  await once(db, CLINICAL_DETAIL_BACKFILL_FLAG, async () => {
    const services = await db.select<DetailSource>(
      `SELECT s.id, s.session_id, s.service_id, s.kind, s.notes, s.form_data,
              EXISTS (SELECT 1 FROM general_consultation_service d WHERE d.session_service_id = s.id) AS has_consultation,
              EXISTS (SELECT 1 FROM pediatric_consultation_service d WHERE d.session_service_id = s.id) AS has_pediatric,
              EXISTS (SELECT 1 FROM general_service d WHERE d.session_service_id = s.id) AS has_general
         FROM session_services s`,
    );
    for (const s of services) {
      if (s.kind === 'consultation') {
        if (s.has_consultation || !present(s.form_data)) continue;
        const value = readFormData(String(s.form_data)) as ConsultationValue;
        await upsertGeneralConsultationRow(db, s.id, s.session_id, s.service_id, value);
      } else if (s.kind === 'pediatric') {
        if (s.has_pediatric || !present(s.form_data)) continue;
        const value = readFormData(String(s.form_data)) as PediatricValue;
        await upsertPediatricConsultationRow(db, s.id, s.session_id, s.service_id, value);
      } else {
        if (s.has_general || !present(s.notes)) continue;
        await upsertGeneralServiceRow(db, s.id, s.session_id, s.service_id, s.notes);
      }
    }
  });
}

/** The legacy guardian name of every patient without any guardian row (deleted ones count)
 *  becomes its primary guardian. A name of blanks counts as a name. */
export async function backfillGuardians(db: Database): Promise<void> {
  await once(db, GUARDIAN_BACKFILL_FLAG, async () => {
    const patients = await db.select<{ id: number; parent_name: string }>(
      `SELECT id, parent_name FROM patients p
        WHERE parent_name IS NOT NULL AND parent_name <> ''
          AND NOT EXISTS (SELECT 1 FROM patient_guardians g WHERE g.patient_id = p.id)`,
    );
    for (const patient of patients) {
      await db.execute(
        `INSERT INTO patient_guardians
           (patient_id, name, relationship, phone, email, address, notes, is_primary, sort_order, deleted_at)
         SELECT $1, $2, 'guardian', NULL, NULL, NULL, NULL, 1, 0, NULL
          WHERE NOT EXISTS (SELECT 1 FROM patient_guardians WHERE patient_id = $1)`,
        [patient.id, patient.parent_name],
      );
    }
  });
}

/** The three backfills in their order, each after the one before has finished. */
export async function runOneTimeBackfills(db: Database): Promise<void> {
  await backfillActivities(db);
  await backfillClinicalDetails(db);
  await backfillGuardians(db);
}
