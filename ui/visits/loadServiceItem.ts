// Reads a visit item for its capture form: the item and the time of its latest edit after
// finalisation, asked for together, with its findings read by kind.
import { getSessionServiceById, getSessionServiceEditedAt } from '../data';
import { EMPTY_PEDIATRIC_VALUE, type PediatricValue } from '../formValues/pediatricValue';
import { EMPTY_CONSULTATION_VALUE, type ConsultationValue } from '../formValues/consultationValue';
import { readConsultationValue, readPediatricValue } from '../formValues/readFormData';
import type { ItemStatus } from './useDraftAutosave';

export interface LoadedServiceItem {
  id: number;
  kind: string;
  name: string;
  /** The price as the entry shows it. */
  price: string;
  status: ItemStatus;
  editedAt: string | null;
  consultation: ConsultationValue;
  pediatric: PediatricValue;
  notes: string;
}

/** The item, or null when no item (or only a removed one) has the id. */
export async function loadServiceItem(id: number): Promise<LoadedServiceItem | null> {
  const [item, editedAt] = await Promise.all([getSessionServiceById(id), getSessionServiceEditedAt(id)]);
  if (item === null) return null;
  return {
    id: item.id,
    kind: item.kind,
    name: item.name ?? '',
    price: String(item.price ?? 0),
    status: item.status === 'draft' ? 'draft' : 'final',
    editedAt,
    consultation: item.kind === 'consultation' ? readConsultationValue(item.formData) : { ...EMPTY_CONSULTATION_VALUE },
    pediatric: item.kind === 'pediatric' ? readPediatricValue(item.formData) : { ...EMPTY_PEDIATRIC_VALUE, vaccinesGiven: [] },
    notes: item.kind === 'consultation' || item.kind === 'pediatric' ? '' : (item.notes ?? ''),
  };
}
