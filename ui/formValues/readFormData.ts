// Reading an item's form data, the JSON text the data store builds from its detail row: each
// field is taken as a text, and form data that is missing, empty or not a JSON object gives the
// kind's empty value.
import { CONSULTATION_FIELDS } from '../data';
import { EMPTY_PEDIATRIC_VALUE, type PediatricValue } from './pediatricValue';
import { EMPTY_CONSULTATION_VALUE, type ConsultationValue } from './consultationValue';
import { readJsonObject } from './readJsonObject';

/** A stored text as it is, a number as its text, anything else as the empty text. */
function textOf(value: unknown): string {
  if (typeof value === 'string') return value;
  return typeof value === 'number' ? String(value) : '';
}

export function readConsultationValue(formData: string | null | undefined): ConsultationValue {
  const parsed = readJsonObject(formData);
  const value = { ...EMPTY_CONSULTATION_VALUE };
  if (parsed !== null) for (const [field] of CONSULTATION_FIELDS) value[field] = textOf(parsed[field]);
  return value;
}

/** A pediatric value without a list of doses gets an empty one. */
export function readPediatricValue(formData: string | null | undefined): PediatricValue {
  const parsed = readJsonObject(formData);
  if (parsed === null) return { ...EMPTY_PEDIATRIC_VALUE, vaccinesGiven: [] };
  return {
    weightKg: textOf(parsed.weightKg),
    lengthCm: textOf(parsed.lengthCm),
    headCircumferenceCm: textOf(parsed.headCircumferenceCm),
    temperature: textOf(parsed.temperature),
    feeding: textOf(parsed.feeding),
    milestones: textOf(parsed.milestones),
    notes: textOf(parsed.notes),
    vaccinesGiven: Array.isArray(parsed.vaccinesGiven) ? parsed.vaccinesGiven : [],
  };
}
