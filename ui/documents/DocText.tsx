// The one text element of every document: a text whose characters the standard fonts cannot all
// draw gets the fallback font behind Helvetica (fallbackFont.ts).
import { Text } from '@react-pdf/renderer';
import type { Style } from '@react-pdf/types';
import { Children, type ReactNode } from 'react';
import { FALLBACK_FAMILY, needsFallbackFont, registerFallbackFont } from './fallbackFont';

interface DocTextProps {
  style?: Style;
  children?: ReactNode;
}

function plainText(children: ReactNode): string {
  let text = '';
  Children.forEach(children, (child) => {
    if (typeof child === 'string' || typeof child === 'number') text += String(child);
  });
  return text;
}

export function DocText({ style, children }: DocTextProps) {
  if (!needsFallbackFont(plainText(children))) {
    return (
      <Text style={style}>
        {children}
      </Text>
    );
  }
  registerFallbackFont();
  return (
    <Text style={{ ...style, fontFamily: ['Helvetica', FALLBACK_FAMILY] }}>
      {children}
    </Text>
  );
}
