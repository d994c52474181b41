// Loads the services of a report period. Each load belongs to its period and to the open screen:
// one that ends after the period changed or the screen closed changes nothing. A failed load
// keeps the rows held before, without a message.
import { useEffect, useState } from 'react';
import { getSessionServicesBetween, type ReportRow } from '../data';
import type { ReportPeriod } from './reportPeriod';

export function useReportRows({ from, to }: ReportPeriod): { rows: ReportRow[]; loading: boolean } {
  const [rows, setRows] = useState<ReportRow[]>([]);
  const [loading, setLoading] = useState(true);
  useEffect(() => {
    let current = true;
    setLoading(true);
    getSessionServicesBetween(from, to)
      .then(
        (loaded) => {
          if (current) setRows(loaded);
        },
        (error: unknown) => console.error('The services of the report period could not be loaded:', error),
      )
      .finally(() => {
        if (current) setLoading(false);
      });
    return () => {
      current = false;
    };
  }, [from, to]);
  return { rows, loading };
}
