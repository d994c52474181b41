// The price of a visit item: a text entry in euro that takes a decimal comma or a point (a number
// entry of the webview would report "12,5" as empty) and, while a draft's price is still locked,
// the button that unlocks it; once unlocked the entry takes the focus with its whole text
// selected. The error text stands under the whole row, not squeezed under the narrow entry; the
// entry is the wrapper's own input, so the label and the error text are its name and description.
import { Button, Group, Input, Text, Tooltip } from '@mantine/core';
import { memo, useEffect, useId, useRef } from 'react';
import { useTranslation } from '../i18n';
import finalValues from '../widgets/FinalValues.module.css';

export interface ServicePriceFieldProps {
  value: string;
  onChange: (text: string) => void;
  disabled: boolean;
  /** Show the button that unlocks a draft's price. */
  canUnlock: boolean;
  onUnlock: () => void;
  /** Why the text is refused, shown under the field; none while it is accepted. */
  error?: string;
}

export const ServicePriceField = memo(function ServicePriceField({ value, onChange, disabled, canUnlock, onUnlock, error }: ServicePriceFieldProps) {
  const { t } = useTranslation();
  const id = useId();
  const input = useRef<HTMLInputElement>(null);
  const wasLocked = useRef(canUnlock);

  useEffect(() => {
    if (wasLocked.current && !canUnlock && !disabled) {
      input.current?.focus();
      input.current?.select();
    }
    wasLocked.current = canUnlock;
  }, [canUnlock, disabled]);

  return (
    <Input.Wrapper
      label={t('settings.services.price')}
      id={id}
      error={error}
      errorProps={{ 'data-testid': 'service-form-price-error' }}
      // A price that no button unlocks is a final item's: shown as its value, not as a faded box.
      className={disabled && !canUnlock ? finalValues.final : undefined}
    >
      <Group gap={8} wrap="nowrap">
        <Input
          ref={input}
          id={id}
          inputMode="decimal"
          autoComplete="off"
          maw={140}
          leftSection={<Text size="sm">€</Text>}
          value={value}
          onChange={(event) => onChange(event.currentTarget.value)}
          disabled={disabled}
          error={error !== undefined}
          data-testid="service-form-price"
        />
        {canUnlock && (
          <Tooltip label={t('sessions.tooltips.modifyPrice')}>
            <Button variant="outline" onClick={onUnlock} data-testid="service-form-modify-price">
              {t('sessions.modifyPrice')}
            </Button>
          </Tooltip>
        )}
      </Group>
    </Input.Wrapper>
  );
});
