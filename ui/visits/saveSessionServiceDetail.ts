// Writes the findings of one visit item into the detail row its kind uses.
import { upsertGeneralConsultation, upsertGeneralService, upsertPediatricConsultation } from '../data';
import type { PediatricValue } from '../formValues/pediatricValue';
import type { ConsultationValue } from '../formValues/consultationValue';

export interface ServiceDetailValues {
  consultation: ConsultationValue;
  pediatric: PediatricValue;
  notes: string;
}

/** A consultation's findings, a pediatric checkup's findings, or any other item's notes; returns
 *  when that one write is done. */
export function saveSessionServiceDetail(itemId: number, kind: string, values: ServiceDetailValues): Promise<void> {
  if (kind === 'consultation') return upsertGeneralConsultation(itemId, values.consultation);
  if (kind === 'pediatric') return upsertPediatricConsultation(itemId, values.pediatric);
  return upsertGeneralService(itemId, values.notes);
}
