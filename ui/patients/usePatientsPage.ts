import { getPatientsCount, getPatientsPage, type PatientRow } from '../data';
import { i18n } from '../i18n';
import { usePagedSearch, type PagedSearch, type PagedSearchSource } from '../widgets/usePagedSearch';

export const PATIENTS_PAGE_SIZE = 20;
/** The search runs once typing has paused this long. */
export const SEARCH_PAUSE_MS = 200;

const PATIENT_PAGES: PagedSearchSource<PatientRow> = {
  count: (search) => getPatientsCount(search),
  page: (page, pageSize, search) => getPatientsPage(page, pageSize, search),
  pageSize: PATIENTS_PAGE_SIZE,
  searchPauseMs: SEARCH_PAUSE_MS,
  // A page load shows only the spinner, and a search's icon turns back with the rows.
  busyInOwnTask: false,
  onError: (error) => {
    console.error('[patients] the list could not be loaded:', error);
    window.alert(i18n.t('patientList.messages.loadError'));
  },
};

/** The patient list's loads and search; a failed load is told in an alert. */
export function usePatientsPage(): PagedSearch<PatientRow> {
  return usePagedSearch(PATIENT_PAGES);
}
