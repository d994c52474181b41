import classes from './DetailItem.module.css';

export interface DetailItemProps {
  label: string;
  value: string | null | undefined;
  /** Spans both columns of the grid. */
  wide?: boolean;
  field?: string;
}

/** One cell of the read-only grid: a small upper-case label over the value; "—" for no value. */
export function DetailItem({ label, value, wide, field }: DetailItemProps) {
  return (
    <div className={wide ? `${classes.item} ${classes.wide}` : classes.item} data-testid="detail-item" data-field={field}>
      <div className={classes.label}>{label}</div>
      <div className={classes.value} data-testid="detail-value">
        {value ? value : '—'}
      </div>
    </div>
  );
}
