// What the visit item's form holds of its findings, by the kind of item.
import type { PediatricValue } from '../formValues/pediatricValue';
import type { ConsultationValue } from '../formValues/consultationValue';

export interface ServiceDetailValues {
  consultation: ConsultationValue;
  pediatric: PediatricValue;
  notes: string;
}
