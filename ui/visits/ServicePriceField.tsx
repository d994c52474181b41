// The price of a visit item: a number entry in euro (cents can be typed) and, while a draft's
// price is still locked, the button that unlocks it; once unlocked the entry takes the focus with
// its whole text selected.
import { Button, Group, Input, Text, TextInput, Tooltip } from '@mantine/core';
import { memo, useEffect, useId, useRef } from 'react';
import { useTranslation } from '../i18n';

export interface ServicePriceFieldProps {
  value: string;
  onChange: (text: string) => void;
  disabled: boolean;
  /** Show the button that unlocks a draft's price. */
  canUnlock: boolean;
  onUnlock: () => void;
}

export const ServicePriceField = memo(function ServicePriceField({ value, onChange, disabled, canUnlock, onUnlock }: ServicePriceFieldProps) {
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
    <Input.Wrapper label={t('settings.services.price')} id={id}>
      <Group gap={8} wrap="nowrap">
        <TextInput
          ref={input}
          id={id}
          type="number"
          min={0}
          step={0.01}
          maw={140}
          leftSection={<Text size="sm">€</Text>}
          value={value}
          onChange={(event) => onChange(event.currentTarget.value)}
          disabled={disabled}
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
