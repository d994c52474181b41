// The multi-line text box of the notes and histories: the toolkit's text area, keeping line
// breaks and tabs but no other control character and no direction control, whether typed or
// pasted (keepCleanText.ts). It is announced invalid exactly while it shows an error.
import { Textarea } from '@mantine/core';
import { useMergedRef } from '@mantine/hooks';
import type { ChangeEvent, ComponentProps } from 'react';
import { multiLineText } from '../typedText/cleanText';
import { keepCleanText } from './keepCleanText';
import { useShownValidity } from './useShownValidity';

export type MultiLineInputProps = ComponentProps<typeof Textarea>;

export function MultiLineInput({ onChange, ref, ...props }: MultiLineInputProps) {
  const change = (event: ChangeEvent<HTMLTextAreaElement>) => {
    keepCleanText(event.currentTarget, multiLineText);
    onChange?.(event);
  };
  const box = useMergedRef(ref, useShownValidity<HTMLTextAreaElement>(props.error));
  return <Textarea {...props} ref={box} onChange={change} />;
}
