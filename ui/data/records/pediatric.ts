// The pediatric module's records: a child's growth measurements (read out of the findings of
// finished pediatric visit services), the vaccine doses given, and the practice's vaccine
// schedule. A vaccine is identified by its name text throughout; nothing refers to a schedule
// row by id.
import { recordActivity } from './activities';
import { execute, select } from '../store/db';
import { parseLocalDateTime, todayLocalDate } from '../common/localDates';
import { measurementNumber } from './measurementNumber';
import type { VaccineGiven } from './serviceDetails';
import { nowIso, parseInstant } from '../common/time';
import { keptText } from '../tables/typedText';
import { getSessionServicePatientContext } from './visitServices';
import { runWriteHook } from './writeHook';

export interface GrowthMeasurement {
  id: number;
  /** The visit's start, else its booking, else its creation, as stored. */
  measuredAt: string;
  weightKg: number | null;
  lengthCm: number | null;
  headCircumferenceCm: number | null;
}

export interface Vaccination {
  id: number;
  vaccineKey: string;
  doseNumber: number;
  administeredAt: string;
  notes: string | null;
}

export interface VaccineScheduleDose {
  id: number;
  vaccineName: string;
  doseNumber: number;
  dueMonths: number;
  sortOrder: number;
}

interface FindingsVisit {
  id: number;
  started_at: string | null;
  scheduled_at: string | null;
  created_at: string | null;
  weight_kg: unknown;
  length_cm: unknown;
  head_circumference_cm: unknown;
}

/** The instant a visit's date text denotes: a booking as local time, the others as UTC; an empty
 *  or unreadable text sorts first. */
function measuredInstant(row: FindingsVisit): number {
  const at =
    row.started_at !== null
      ? parseInstant(row.started_at)
      : row.scheduled_at !== null
        ? parseLocalDateTime(row.scheduled_at)
        : parseInstant(row.created_at);
  return at ?? Number.NEGATIVE_INFINITY;
}

/** One measurement per finished, not deleted pediatric service of the patient's visits (a
 *  cancelled visit counts) that holds at least one value, oldest first. Read through the
 *  patient's visits; the deletion mark, empty on almost every service, is only tested. */
export async function getPatientGrowthMeasurements(patientId: number): Promise<GrowthMeasurement[]> {
  const rows = await select<FindingsVisit>(
    `SELECT f.id AS id, s.started_at, s.scheduled_at, s.created_at,
            f.weight_kg, f.length_cm, f.head_circumference_cm
       FROM pediatric_consultation_service f
       JOIN session_services ss ON ss.id = f.session_service_id
       JOIN sessions s ON s.id = f.session_id
      WHERE s.patient_id = $1 AND +ss.deleted_at IS NULL AND ss.status = 'final'`,
    [patientId],
  );
  return rows
    .map((row) => ({ row, at: measuredInstant(row) }))
    .sort((a, b) => (a.at === b.at ? a.row.id - b.row.id : a.at - b.at))
    .map(({ row }) => ({
      id: row.id,
      measuredAt: row.started_at ?? row.scheduled_at ?? row.created_at ?? '',
      weightKg: measurementNumber(row.weight_kg),
      lengthCm: measurementNumber(row.length_cm),
      headCircumferenceCm: measurementNumber(row.head_circumference_cm),
    }))
    .filter((m) => m.weightKg !== null || m.lengthCm !== null || m.headCircumferenceCm !== null);
}

/** Records a dose given; the patient's time line shows it when the patient has a sync id. No check
 *  is made against the schedule or earlier records. */
export async function addVaccination(
  patientId: number,
  vaccineKey: string,
  doseNumber: number,
  administeredAt: string,
  notes: string | null = null,
): Promise<number> {
  const inserted = await execute(
    `INSERT INTO pediatric_vaccinations (patient_id, vaccine_key, dose_number, administered_at, notes)
     VALUES ($1, $2, $3, $4, $5)`,
    [patientId, vaccineKey, doseNumber, administeredAt, keptText('pediatric_vaccinations', 'notes', notes)],
  );
  const patients = await select<{ sync_id: string | null }>('SELECT sync_id FROM patients WHERE id = $1', [patientId]);
  const syncId = patients[0]?.sync_id;
  if (typeof syncId === 'string' && syncId !== '') {
    await recordActivity({
      entityType: 'patient',
      entitySyncId: syncId,
      eventType: 'vaccination_added',
      payload: { vaccineKey, doseNumber, administeredAt },
    });
  }
  runWriteHook();
  return inserted.lastInsertId || 0;
}

/** Records the doses ticked in a pediatric service just finalised, in list order, for the patient
 *  of its visit, each given on today's local date (the date the doctor sees on the calendar,
 *  also just after midnight, when the UTC date is still yesterday's). Answers the new ids. */
export async function recordVaccinesGiven(sessionServiceId: number, vaccinesGiven: readonly VaccineGiven[]): Promise<number[]> {
  if (vaccinesGiven.length === 0) return [];
  const context = await getSessionServicePatientContext(sessionServiceId);
  if (context === null) return [];
  const day = todayLocalDate();
  const ids: number[] = [];
  for (const dose of vaccinesGiven) {
    ids.push(await addVaccination(context.patientId, dose.vaccineName, dose.doseNumber, day));
  }
  return ids;
}

export async function getPatientVaccinations(patientId: number): Promise<Vaccination[]> {
  return select<Vaccination>(
    `SELECT id, vaccine_key AS vaccineKey, dose_number AS doseNumber, administered_at AS administeredAt, notes
       FROM pediatric_vaccinations WHERE patient_id = $1 AND deleted_at IS NULL ORDER BY administered_at, id`,
    [patientId],
  );
}

export async function getVaccineSchedule(): Promise<VaccineScheduleDose[]> {
  return select<VaccineScheduleDose>(
    `SELECT id, vaccine_name AS vaccineName, dose_number AS doseNumber, due_months AS dueMonths, sort_order AS sortOrder
       FROM pediatric_vaccine_schedule WHERE deleted_at IS NULL ORDER BY sort_order, dose_number, id`,
  );
}

/** A new vaccine is a first dose under a new name. */
export async function addVaccineScheduleDose(
  vaccineName: string,
  doseNumber: number,
  dueMonths: number,
  sortOrder: number,
): Promise<number> {
  const inserted = await execute(
    'INSERT INTO pediatric_vaccine_schedule (vaccine_name, dose_number, due_months, sort_order) VALUES ($1, $2, $3, $4)',
    [keptText('pediatric_vaccine_schedule', 'vaccine_name', vaccineName), doseNumber, dueMonths, sortOrder],
  );
  runWriteHook();
  return inserted.lastInsertId || 0;
}

/** Changes one dose, live or deleted; giving another name moves it to that vaccine while its sort
 *  order stays. */
export async function updateVaccineScheduleDose(
  id: number,
  vaccineName: string,
  doseNumber: number,
  dueMonths: number,
): Promise<void> {
  await execute(
    `UPDATE pediatric_vaccine_schedule
        SET vaccine_name = $1, dose_number = $2, due_months = $3, updated_at = CURRENT_TIMESTAMP
      WHERE id = $4`,
    [keptText('pediatric_vaccine_schedule', 'vaccine_name', vaccineName), doseNumber, dueMonths, id],
  );
  runWriteHook();
}

/** Renames the live doses of a vaccine; deleted doses, recorded vaccinations and stored findings
 *  keep the old name. */
export async function renameVaccineScheduleGroup(oldName: string, newName: string): Promise<void> {
  await execute(
    `UPDATE pediatric_vaccine_schedule SET vaccine_name = $1, updated_at = CURRENT_TIMESTAMP
      WHERE vaccine_name = $2 AND deleted_at IS NULL`,
    [keptText('pediatric_vaccine_schedule', 'vaccine_name', newName), oldName],
  );
  runWriteHook();
}

export async function deleteVaccineScheduleDose(id: number): Promise<void> {
  await execute('UPDATE pediatric_vaccine_schedule SET deleted_at = $1, updated_at = $1 WHERE id = $2', [nowIso(), id]);
  runWriteHook();
}

export async function deleteVaccineScheduleGroup(vaccineName: string): Promise<void> {
  await execute(
    'UPDATE pediatric_vaccine_schedule SET deleted_at = $1, updated_at = $1 WHERE vaccine_name = $2 AND deleted_at IS NULL',
    [nowIso(), vaccineName],
  );
  runWriteHook();
}
