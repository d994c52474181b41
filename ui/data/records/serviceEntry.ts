// What the visit item's form stores at once: its findings, in the detail row its kind uses, with
// its price and status, and for a finalised pediatric checkup the doses given. The public surface
// runs each save as one action: a finalised item never lacks its findings or its doses.
import { recordVaccinesGiven } from './pediatric';
import {
  type ConsultationValue,
  type PediatricValue,
  upsertGeneralConsultation,
  upsertGeneralService,
  upsertPediatricConsultation,
} from './serviceDetails';
import { updateSessionService } from './visitServices';

/** The form's entries: a consultation's findings, a pediatric checkup's, or any other item's notes. */
export interface ServiceEntry {
  kind: string;
  consultation: ConsultationValue;
  pediatric: PediatricValue;
  notes: string;
}

function saveDetail(itemId: number, entry: ServiceEntry): Promise<void> {
  if (entry.kind === 'consultation') return upsertGeneralConsultation(itemId, entry.consultation);
  if (entry.kind === 'pediatric') return upsertPediatricConsultation(itemId, entry.pediatric);
  return upsertGeneralService(itemId, entry.notes);
}

/** Stores the entries and the price and makes the item final; a pediatric checkup's doses given
 *  are recorded as vaccinations of the patient. */
export async function finalizeServiceEntry(itemId: number, entry: ServiceEntry, price: number): Promise<void> {
  await saveDetail(itemId, entry);
  await updateSessionService(itemId, { price, status: 'final' });
  if (entry.kind === 'pediatric') await recordVaccinesGiven(itemId, entry.pediatric.vaccinesGiven ?? []);
}

/** Stores a draft's entries as they stand, with its price when the price's text is one. */
export async function saveServiceEntryDraft(itemId: number, entry: ServiceEntry, price: number | null): Promise<void> {
  await saveDetail(itemId, entry);
  await updateSessionService(itemId, price === null ? { status: 'draft' } : { price, status: 'draft' });
}

/** Stores the edited entries and price of a final item. */
export async function saveServiceEntryEdit(itemId: number, entry: ServiceEntry, price: number): Promise<void> {
  await saveDetail(itemId, entry);
  await updateSessionService(itemId, { price });
}
