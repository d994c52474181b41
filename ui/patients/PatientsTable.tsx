import { memo } from 'react';
import type { PatientRow } from '../data';
import { useTranslation } from '../i18n';
import { CopyCell } from './CopyCell';
import { formatBirthDate } from './formatBirthDate';
import classes from './PatientsTable.module.css';

/** The same letters in both languages. */
export const GENDER_SHORT: Readonly<Record<string, string>> = { male: 'M', female: 'F' };

/** The gender column's text: any value other than those of GENDER_SHORT is shown as stored. */
export function genderShort(gender: string | null | undefined): string {
  const stored = gender ?? '';
  return Object.hasOwn(GENDER_SHORT, stored) ? GENDER_SHORT[stored] : stored;
}

const COLUMN_HEADS = [
  'patientList.table.name',
  'patientList.table.personalNumber',
  'patientList.table.dateOfBirth',
  'patientList.table.gender',
  'patientList.table.phone',
  'patientList.table.city',
  'patientList.table.actions',
] as const;

export interface PatientsTableProps {
  rows: readonly PatientRow[];
  copiedKey: string | null;
  onCopied: (cellKey: string) => void;
  onViewPatient: (patientId: number) => void;
}

export const PatientsTable = memo(function PatientsTable({ rows, copiedKey, onCopied, onViewPatient }: PatientsTableProps) {
  const { t } = useTranslation();
  const view = t('patientList.view');
  const copyCell = (row: PatientRow, field: string, text: string | null | undefined) => {
    const cellKey = `${row.id}-${field}`;
    return (
      <td>
        <CopyCell cellKey={cellKey} text={text} copied={copiedKey === cellKey} onCopied={onCopied} />
      </td>
    );
  };

  return (
    <table className={classes.table} data-testid="patient-table">
      {/* The columns share the table's width by these widths, not by what the rows hold: a long
          name or city is cut in its cell instead of widening its column for every row. */}
      <colgroup>
        <col />
        <col className={classes.personalNumber} />
        <col className={classes.dateOfBirth} />
        <col className={classes.gender} />
        <col className={classes.phone} />
        <col className={classes.city} />
        <col className={classes.actions} />
      </colgroup>
      <thead>
        <tr>
          {COLUMN_HEADS.map((key) => (
            <th key={key}>{t(key)}</th>
          ))}
        </tr>
      </thead>
      <tbody>
        {/* Rows are keyed by place, not by patient: a new page then rewrites the texts of the rows
            already there instead of building every row anew. They hold no state of their own. */}
        {rows.map((row, place) => (
          <tr key={place} data-testid="patient-row" data-patient-id={row.id}>
            <td>
              <button
                type="button"
                className={classes.name}
                title={`${row.first_name} ${row.last_name}`}
                onClick={() => onViewPatient(row.id)}
                data-testid="patient-name"
              >
                {row.first_name} {row.last_name}
              </button>
            </td>
            {copyCell(row, 'pn', row.personal_number)}
            {copyCell(row, 'dob', formatBirthDate(row.date_of_birth))}
            <td>{genderShort(row.gender)}</td>
            {copyCell(row, 'phone', row.phone)}
            {copyCell(row, 'city', row.city)}
            <td>
              <button
                type="button"
                className={classes.view}
                title={view}
                aria-label={view}
                onClick={() => onViewPatient(row.id)}
                data-testid="patient-view"
              />
            </td>
          </tr>
        ))}
      </tbody>
    </table>
  );
});
