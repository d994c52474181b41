// The line under a visit's service: a consultation's assessment or subjective text, a pediatric
// checkup's notes or milestones, any other service's notes.
import type { SessionService } from '../data';
import { pediatricSummary } from '../formValues/pediatricSummary';
import { consultationSummary } from '../formValues/consultationSummary';

export function itemSummary(item: Pick<SessionService, 'kind' | 'formData' | 'notes'>): string {
  if (item.kind === 'consultation') return consultationSummary(item.formData);
  if (item.kind === 'pediatric') return pediatricSummary(item.formData);
  return item.notes ?? '';
}
