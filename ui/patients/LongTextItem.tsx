// One cell of the record's read-only grid for a text that may be long: its label over the start of
// the text, and when the text goes on, "…" and a Show all button that opens the whole of it.
import { Button } from '@mantine/core';
import { useState } from 'react';
import type { TextStart } from '../data';
import { useTranslation } from '../i18n';
import { shownStart } from '../widgets/shownStart';
import { WholeTextDialog } from '../widgets/WholeTextDialog';
import classes from './DetailItem.module.css';

export interface LongTextItemProps {
  label: string;
  value: TextStart;
  field: string;
  /** Reads the whole text. */
  loadWhole: () => Promise<string | null>;
}

export function LongTextItem({ label, value, field, loadWhole }: LongTextItemProps) {
  const { t } = useTranslation();
  const [open, setOpen] = useState(false);
  const start = shownStart(value);
  return (
    <div className={`${classes.item} ${classes.wide}`} data-testid="detail-item" data-field={field}>
      <div className={classes.label}>{label}</div>
      <div className={classes.value} data-testid="detail-value">
        {start.more ? `${start.text}…` : start.text}
      </div>
      {start.more && (
        <>
          <Button
            variant="subtle"
            size="compact-sm"
            className={classes.more}
            aria-label={t('common.wholeText.showNamed', { field: label })}
            onClick={() => setOpen(true)}
            data-testid="detail-show-all"
          >
            {t('common.wholeText.show')}
          </Button>
          <WholeTextDialog opened={open} title={label} load={loadWhole} onClose={() => setOpen(false)} testId="whole-text" />
        </>
      )}
    </div>
  );
}
