// The one-line summary of a pediatric checkup: its notes, else its milestones, else nothing.
import { firstText, readJsonObject } from './readJsonObject';

export function pediatricSummary(formData: string | null | undefined): string {
  return firstText(readJsonObject(formData), ['notes', 'milestones']);
}
