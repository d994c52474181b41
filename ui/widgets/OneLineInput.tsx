// The single-line text box of every one-line field (a name, a personal number, a phone, an
// address, a setting): the toolkit's text box, keeping no control character and no direction
// control, whether typed or pasted (keepCleanText.ts).
import { TextInput } from '@mantine/core';
import type { ChangeEvent, ComponentProps } from 'react';
import { oneLineText } from '../typedText/cleanText';
import { keepCleanText } from './keepCleanText';

export type OneLineInputProps = ComponentProps<typeof TextInput>;

export function OneLineInput({ onChange, ...props }: OneLineInputProps) {
  const change = (event: ChangeEvent<HTMLInputElement>) => {
    keepCleanText(event.currentTarget, oneLineText);
    onChange?.(event);
  };
  return <TextInput {...props} onChange={change} />;
}
