// The whole of a long text (a medical history, a consultation's assessment), read when the dialog
// opens and drawn in parts, each laid out only near the view, so that even a text of many
// megabytes opens at once and scrolls to its end. The text is a named, focusable region: the
// arrow and page keys scroll it.
import { Center, Loader, Modal, Text } from '@mantine/core';
import { useEffect, useMemo, useRef, useState } from 'react';
import { useTranslation } from '../i18n';
import { FITTING_DIALOG } from './fittingDialog';
import { textParts } from './textParts';
import { useDialogMount } from './useDialogMount';
import classes from './WholeTextDialog.module.css';

export interface WholeTextDialogProps {
  opened: boolean;
  /** The field's name: the dialog's title and the text region's name. */
  title: string;
  /** Reads the whole text; null or empty when there is none any more. */
  load: () => Promise<string | null>;
  onClose: () => void;
  testId: string;
}

type Reading = { state: 'loading' } | { state: 'read'; text: string } | { state: 'failed' };

/** The room a part of that many characters and lines takes until drawn: lines of some eighty
 *  characters, twenty pixels each. */
function estimatedHeight(part: string): number {
  let lines = 1;
  for (let at = part.indexOf('\n'); at !== -1; at = part.indexOf('\n', at + 1)) lines += 1;
  return Math.ceil(Math.max(lines, part.length / 80)) * 20;
}

export function WholeTextDialog({ opened, title, load, onClose, testId }: WholeTextDialogProps) {
  const { t } = useTranslation();
  const dialog = useDialogMount(opened);
  const [reading, setReading] = useState<Reading>({ state: 'loading' });
  // Read once per opening, whichever reader the owner gives at the moment.
  const loader = useRef(load);
  loader.current = load;

  useEffect(() => {
    if (!opened) return;
    let current = true;
    setReading({ state: 'loading' });
    loader.current().then(
      (text) => current && setReading({ state: 'read', text: text ?? '' }),
      (error: unknown) => {
        console.error('[text] the whole text could not be read:', error);
        if (current) setReading({ state: 'failed' });
      },
    );
    return () => {
      current = false;
    };
  }, [opened]);

  const parts = useMemo(() => (reading.state === 'read' ? textParts(reading.text) : []), [reading]);
  if (!dialog.mounted) return null;
  return (
    <Modal opened={dialog.opened} onClose={onClose} title={title} size="xl" styles={FITTING_DIALOG}>
      {reading.state === 'loading' && (
        <Center py="xl" data-testid={`${testId}-loading`}>
          <Loader size="sm" />
          <Text size="sm" c="dimmed" ml="sm">
            {t('common.wholeText.loading')}
          </Text>
        </Center>
      )}
      {reading.state === 'failed' && (
        <Text c="red.9" size="sm" role="alert" data-testid={`${testId}-failed`}>
          {t('common.wholeText.loadError')}
        </Text>
      )}
      {reading.state === 'read' && (
        <div className={classes.text} role="region" aria-label={title} tabIndex={0} data-testid={testId}>
          {parts.map((part, i) => (
            <div key={i} className={classes.part} style={{ containIntrinsicSize: `auto ${estimatedHeight(part)}px` }}>
              {part}
            </div>
          ))}
        </div>
      )}
    </Modal>
  );
}
