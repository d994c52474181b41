// The multi-line text box of the notes and histories: the toolkit's text area, keeping line
// breaks and tabs but no other control character and no direction control, whether typed or
// pasted (keepCleanText.ts).
import { Textarea } from '@mantine/core';
import type { ChangeEvent, ComponentProps } from 'react';
import { multiLineText } from '../typedText/cleanText';
import { keepCleanText } from './keepCleanText';

export type MultiLineInputProps = ComponentProps<typeof Textarea>;

export function MultiLineInput({ onChange, ...props }: MultiLineInputProps) {
  const change = (event: ChangeEvent<HTMLTextAreaElement>) => {
    keepCleanText(event.currentTarget, multiLineText);
    onChange?.(event);
  };
  return <Textarea {...props} onChange={change} />;
}
