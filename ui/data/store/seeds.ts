// Starting data written by every set-up, each seed with its own rule for data already there:
// prescription terms (an upsert that only raises weights), one default consultation service
// (only while no consultation service exists) and the vaccine schedule (only into an empty
// table). The term and schedule seeds are one statement each, so an interrupted first start
// cannot leave half a seed behind.
import type { Database, SqlValue } from './connection';
import { getDeviceId } from './device';
import { newUuid } from '../common/uuid';

/** The field key of the consultation form's prescriptions field. */
export const PRESCRIPTIONS_FIELD = 'consultation.prescriptions';

export const DEFAULT_PRESCRIPTION_TERMS: readonly string[] = [
  'Amoxicillin',
  'Amoxicillin + Clavulanate',
  'Azithromycin',
  'Ciprofloxacin',
  'Metronidazole',
  'Doxycycline',
  'Cefalexin',
  'Trimethoprim-Sulfamethoxazole',
  'Ibuprofen',
  'Paracetamol',
  'Aspirin',
  'Diclofenac',
  'Naproxen',
  'Tramadol',
  'Omeprazole',
  'Pantoprazole',
  'Ranitidine',
  'Metoclopramide',
  'Metformin',
  'Glibenclamide',
  'Sitagliptin',
  'Amlodipine',
  'Lisinopril',
  'Enalapril',
  'Metoprolol',
  'Atenolol',
  'Bisoprolol',
  'Atorvastatin',
  'Simvastatin',
  'Rosuvastatin',
  'Furosemide',
  'Hydrochlorothiazide',
  'Spironolactone',
  'Salbutamol',
  'Fluticasone',
  'Montelukast',
  'Budesonide',
  'Cetirizine',
  'Loratadine',
  'Desloratadine',
  'Vitamin D3',
  'Ferrous Sulfate',
  'Folic Acid',
  'Vitamin B12',
  'Warfarin',
  'Aspirin 100mg',
  'Clopidogrel',
  'Levothyroxine',
  'Prednisolone',
  'Methylprednisolone',
];

/** The weight from which a term is offered as a suggestion; every seeded term starts there. */
export const SEEDED_TERM_WEIGHT = 3;

export interface VaccineScheduleDose {
  vaccineName: string;
  doseNumber: number;
  dueMonths: number;
  sortOrder: number;
}

function doses(vaccineName: string, sortOrder: number, dueMonths: number[]): VaccineScheduleDose[] {
  return dueMonths.map((months, i) => ({ vaccineName, doseNumber: i + 1, dueMonths: months, sortOrder }));
}

export const DEFAULT_VACCINE_SCHEDULE: readonly VaccineScheduleDose[] = [
  ...doses('Hepatiti B (HepB)', 0, [0, 1, 6]),
  ...doses('Rotavirusi (RV)', 1, [2, 4, 6]),
  ...doses('Difteria, Tetanusi, Pertusisi (DTaP)', 2, [2, 4, 6, 16, 54]),
  ...doses('Haemophilus influenzae tipi b (Hib)', 3, [2, 4, 6, 13]),
  ...doses('Pneumokoku i Konjuguar (PCV13)', 4, [2, 4, 6, 13]),
  ...doses('Poliovirusi i Inaktivizuar (IPV)', 5, [2, 4, 9, 54]),
  ...doses('Fruthi, Shytat, Rubeola (MMR)', 6, [13, 54]),
  ...doses('Varicella (Lija e Dhenve)', 7, [13, 54]),
  ...doses('Hepatiti A (HepA)', 8, [12, 18]),
];

export const DEFAULT_SERVICE = {
  name: 'Konsultë',
  icon: 'clipboardPulse',
  color: 'blue',
  price: 0,
  durationMinutes: 15,
  captureKind: 'consultation',
} as const;

/** Step 108: adds each missing term with weight 3 and raises a lower weight to 3; a stored term
 *  (the same text ignoring the case of A to Z) keeps its letter case, last use and higher weight.
 *  Terms already stored with weight 3 or more are left out of the insert: an upsert that meets
 *  its conflict still draws a row id, which would move the table's AUTOINCREMENT counter on
 *  every start although no row changes. */
export async function seedPrescriptionTerms(db: Database): Promise<void> {
  const terms = DEFAULT_PRESCRIPTION_TERMS.map((_, i) => `($${i + 2})`);
  await db.execute(
    `INSERT INTO text_suggestions (field_key, term, weight, last_used_at)
     SELECT $1, seed.column1, ${SEEDED_TERM_WEIGHT}, CURRENT_TIMESTAMP FROM (VALUES ${terms.join(', ')}) AS seed
      WHERE NOT EXISTS (SELECT 1 FROM text_suggestions AS t
                         WHERE t.field_key = $1 AND t.term = seed.column1 AND t.weight >= ${SEEDED_TERM_WEIGHT})
     ON CONFLICT(field_key, term) DO UPDATE SET weight = MAX(text_suggestions.weight, ${SEEDED_TERM_WEIGHT})`,
    [PRESCRIPTIONS_FIELD, ...DEFAULT_PRESCRIPTION_TERMS],
  );
}

/** Step 109: the default consultation service, only while no service (deleted ones included)
 *  has the capture kind "consultation". */
export async function seedDefaultService(db: Database): Promise<void> {
  const s = DEFAULT_SERVICE;
  await db.execute(
    `INSERT INTO services (name, icon, color, price, duration_minutes, capture_kind, sync_id, device_id, needs_sync)
     SELECT $1, $2, $3, $4, $5, $6, $7, $8, 1
     WHERE NOT EXISTS (SELECT 1 FROM services WHERE capture_kind = 'consultation')`,
    [s.name, s.icon, s.color, s.price, s.durationMinutes, s.captureKind, newUuid(), getDeviceId()],
  );
}

/** Steps 110 and 111: the 29 doses, only into a table that holds no row (deleted ones count). */
export async function seedVaccineSchedule(db: Database): Promise<void> {
  const rows = await db.select<{ count: number | null }>('SELECT COUNT(*) as count FROM pediatric_vaccine_schedule');
  if (Number(rows[0]?.count ?? 0) !== 0) return;
  const values: SqlValue[] = [];
  const tuples = DEFAULT_VACCINE_SCHEDULE.map((dose, i) => {
    values.push(dose.vaccineName, dose.doseNumber, dose.dueMonths, dose.sortOrder);
    const n = i * 4;
    return `($${n + 1}, $${n + 2}, $${n + 3}, $${n + 4})`;
  });
  await db.execute(
    `INSERT INTO pediatric_vaccine_schedule (vaccine_name, dose_number, due_months, sort_order) VALUES ${tuples.join(', ')}`,
    values,
  );
}
