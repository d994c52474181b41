// The append-only activity log: what happened to patients, visits and visit services. Appending
// stores one row; the projections (projections.ts) fold an entity's rows into its state columns.
import { currentActor } from './actor';
import { getDb } from '../store/db';
import { getDeviceId } from '../store/device';
import { nowIso } from '../common/time';
import { newUuid } from '../common/uuid';
import { runWriteHook } from './writeHook';

export type EntityType = 'patient' | 'session' | 'session_service';

/** The event types the data store appends. Rows of other types may arrive by import or sync. */
export type EventType =
  | 'patient.created'
  | 'patient.demographics_updated'
  | 'vaccination_added'
  | 'session.created'
  | 'session.checked_in'
  | 'session.checked_out'
  | 'session.cancelled'
  | 'session_service.added'
  | 'session_service.finalized'
  | 'session_service.edited_after_final'
  | 'session_service.deleted';

export interface ActivityEvent {
  entityType: EntityType | (string & {});
  entitySyncId: string;
  eventType: EventType | (string & {});
  /** The event's data, stored as JSON text; absent (or null) for events without data. */
  payload?: unknown;
  /** When it happened, stored verbatim; absent means now, in the ISO form. */
  occurredAt?: string;
  actorName?: string;
  actorUserSyncId?: string;
}

/** Appends one event, then runs the write hook. The event takes the device's next sequence
 *  number in the statement that inserts it: the write lock that statement holds keeps the numbers
 *  distinct however many windows or copies of the program append for the device at once. */
export async function recordActivity(event: ActivityEvent): Promise<void> {
  const db = await getDb();
  const occurredAt = event.occurredAt ?? nowIso();
  const payload = event.payload === undefined || event.payload === null ? null : JSON.stringify(event.payload);
  const actor = currentActor();
  await db.execute(
    `INSERT INTO activities
       (entity_type, entity_sync_id, event_type, occurred_at, seq, payload,
        actor_name, actor_user_sync_id, sync_id, device_id, needs_sync)
     VALUES ($1, $2, $3, $4, (SELECT COALESCE(MAX(seq), 0) + 1 FROM activities WHERE device_id = $9), $5,
             $6, $7, $8, $9, 1)`,
    [
      event.entityType,
      event.entitySyncId,
      event.eventType,
      occurredAt,
      payload,
      event.actorName ?? actor.name,
      event.actorUserSyncId ?? actor.userSyncId,
      newUuid(),
      getDeviceId(),
    ],
  );
  runWriteHook();
}
