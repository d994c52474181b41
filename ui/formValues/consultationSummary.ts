// The one-line summary of a consultation: its assessment, else its subjective text, else nothing.
import { firstText, readJsonObject } from './readJsonObject';

export function consultationSummary(formData: string | null | undefined): string {
  return firstText(readJsonObject(formData), ['assessment', 'subjective']);
}
