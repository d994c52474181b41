// A consultation's findings as the form edits them: twelve texts, an empty text meaning nothing
// was entered; the fields are those the data store keeps in `general_consultation_service`.
import type { ConsultationFindings } from '../data';
import { CONSULTATION_FIELDS } from '../data';

export type ConsultationValue = ConsultationFindings;

export const EMPTY_CONSULTATION_VALUE: Readonly<ConsultationValue> = Object.freeze(
  Object.fromEntries(CONSULTATION_FIELDS.map(([field]) => [field, ''])) as ConsultationValue,
);
