// The one text element of every document: its characters drawn as fallbackFont.ts says, with
// the fonts behind Helvetica that they need. Where its lines may break is the documents' layout
// engine's (textkit.ts): at spaces, never with a hyphen that the text lacks.
import { Text } from '@react-pdf/renderer';
import type { Style } from '@react-pdf/types';
import { Children, type ReactNode } from 'react';
import { drawnText } from './fallbackFont';

interface DocTextProps {
  style?: Style;
  children?: ReactNode;
}

export function DocText({ style, children }: DocTextProps) {
  const families = new Set<string>();
  const drawn = Children.map(children, (child) => {
    if (typeof child !== 'string' && typeof child !== 'number') return child;
    const { text, families: needed } = drawnText(String(child));
    for (const family of needed ?? []) families.add(family);
    return text;
  });
  return <Text style={families.size === 0 ? style : { ...style, fontFamily: [...families] }}>{drawn}</Text>;
}
