import { Combobox, InputBase, ScrollArea, useCombobox } from '@mantine/core';
import { useShownValidity } from '../widgets/useShownValidity';

export interface DigitsComboboxProps {
  label: string;
  placeholder: string;
  /** The longest text the box keeps; further digits are dropped as typed. */
  maxDigits: number;
  options: readonly string[];
  value: string;
  onChange: (text: string) => void;
  /** The id of the error of the box's field (the group it belongs to) while there is one: the
   *  box is marked invalid and described by it. */
  errorId?: string;
  /** The box's field must be filled: the box is announced required. */
  required?: boolean;
  'data-testid'?: string;
}

/** The digits of a typed or pasted text, cut to `maxDigits`. */
export function keepDigits(text: string, maxDigits: number): string {
  return text.replace(/\D/g, '').slice(0, maxDigits);
}

/** An editable combo box of numbers: the user types digits (anything else is dropped) or picks an
 *  option from the list that a click opens; a text that matches no option is kept, and the option
 *  equal to the text is marked. The box has no chevron: it is narrow, and its placeholder needs
 *  the room. */
export function DigitsCombobox({ label, placeholder, maxDigits, options, value, onChange, errorId, required = false, ...rest }: DigitsComboboxProps) {
  const box = useShownValidity<HTMLInputElement>(errorId !== undefined, errorId);
  const combobox = useCombobox({
    onDropdownClose: () => combobox.resetSelectedOption(),
    onDropdownOpen: () => combobox.updateSelectedOptionIndex('active', { scrollIntoView: true }),
  });

  return (
    <Combobox
      store={combobox}
      onOptionSubmit={(picked) => {
        onChange(picked ?? '');
        combobox.closeDropdown();
      }}
    >
      <Combobox.Target>
        <InputBase
          label={label}
          placeholder={placeholder}
          value={value}
          inputMode="numeric"
          autoComplete="off"
          miw={0}
          onChange={(event) => {
            onChange(keepDigits(event.currentTarget.value, maxDigits));
            combobox.openDropdown();
          }}
          onClick={() => combobox.openDropdown()}
          onBlur={() => combobox.closeDropdown()}
          error={errorId !== undefined}
          ref={box}
          aria-required={required}
          data-testid={rest['data-testid']}
        />
      </Combobox.Target>
      <Combobox.Dropdown>
        <Combobox.Options>
          <ScrollArea.Autosize mah={220} type="scroll">
            {options.map((option) => (
              <Combobox.Option value={option} key={option} active={option === value} aria-selected={option === value}>
                {option}
              </Combobox.Option>
            ))}
          </ScrollArea.Autosize>
        </Combobox.Options>
      </Combobox.Dropdown>
    </Combobox>
  );
}
