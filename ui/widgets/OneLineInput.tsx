// The single-line text box of every one-line field (a name, a personal number, a phone, an
// address, a setting): the toolkit's text box, keeping no control character and no direction
// control, whether typed or pasted (keepCleanText.ts). It is announced invalid exactly while it
// shows an error: a required box left empty is not invalid to the user until the form says so.
import { TextInput } from '@mantine/core';
import { useMergedRef } from '@mantine/hooks';
import type { ChangeEvent, ComponentProps } from 'react';
import { oneLineText } from '../typedText/cleanText';
import { keepCleanText } from './keepCleanText';
import { useShownValidity } from './useShownValidity';

export type OneLineInputProps = ComponentProps<typeof TextInput>;

export function OneLineInput({ onChange, ref, ...props }: OneLineInputProps) {
  const change = (event: ChangeEvent<HTMLInputElement>) => {
    keepCleanText(event.currentTarget, oneLineText);
    onChange?.(event);
  };
  const box = useMergedRef(ref, useShownValidity<HTMLInputElement>(props.error));
  return <TextInput {...props} ref={box} onChange={change} />;
}
