import { useCallback, useEffect, useRef, useState } from 'react';
import { flushSync } from 'react-dom';
import { getPatientsCount, getPatientsPage, type PatientRow } from '../data';
import { i18n } from '../i18n';

export const PATIENTS_PAGE_SIZE = 20;

export interface PatientsPage {
  rows: PatientRow[];
  /** Patients matching the search of the last completed load. */
  total: number;
  /** 0-based. */
  page: number;
  /** A page load runs (the first one, or a pager step): the screen shows only the spinner. */
  loading: boolean;
  /** A search load runs: only the search box's icon turns. */
  searching: boolean;
  load: (page: number, search: string, fromSearch: boolean) => Promise<void>;
}

/** The patient list's loads: the count and one page, asked for together. Only the latest load
 *  is kept: one overtaken by a newer one (a slow search answered after the next) is dropped, so
 *  the last typed search wins. */
export function usePatientsPage(): PatientsPage {
  const [rows, setRows] = useState<PatientRow[]>([]);
  const [total, setTotal] = useState(0);
  const [page, setPage] = useState(0);
  const [loading, setLoading] = useState(true);
  const [searching, setSearching] = useState(false);
  const latest = useRef(0);

  const load = useCallback(async (pageIndex: number, search: string, fromSearch: boolean) => {
    const id = ++latest.current;
    if (fromSearch) setSearching(true);
    else setLoading(true);
    try {
      const [count, pageRows] = await Promise.all([
        getPatientsCount(search),
        getPatientsPage(pageIndex, PATIENTS_PAGE_SIZE, search),
      ]);
      if (id !== latest.current) return;
      // Drawn at once, not in a later task: the rows are what the user waits for.
      flushSync(() => {
        setTotal(count);
        setRows(pageRows);
        setPage(pageIndex);
        setLoading(false);
        setSearching(false);
      });
    } catch (error) {
      if (id !== latest.current) return;
      console.error('[patients] the list could not be loaded:', error);
      window.alert(i18n.t('patientList.messages.loadError'));
      setLoading(false);
      setSearching(false);
    }
  }, []);

  useEffect(() => {
    void load(0, '', false);
    // Whatever is still on its way when the screen goes is dropped.
    return () => {
      latest.current += 1;
    };
  }, [load]);

  return { rows, total, page, loading, searching, load };
}
