// The one line shown under a consultation item in a visit's lists.
import { readConsultationValue } from './readFormData';

/** The assessment when there is one, else the subjective, else empty text (also for form data
 *  that is missing or not JSON). */
export function consultationSummary(formData: string | null | undefined): string {
  const value = readConsultationValue(formData);
  return value.assessment !== '' ? value.assessment : value.subjective;
}
