// The one text element of every document: a text whose characters the standard fonts cannot all
// draw gets the fallback font behind Helvetica (fallbackFont.ts).
import { Text } from '@react-pdf/renderer';
import type { Style } from '@react-pdf/types';
import { Children, type ReactNode } from 'react';
import { FALLBACK_FAMILY, needsFallbackFont, registerFallbackFont } from './fallbackFont';

interface DocTextProps {
  style?: Style;
  /** Wrap only between words, never hyphenating one (names and addresses). */
  wholeWords?: boolean;
  children?: ReactNode;
}

const keepWhole = (word: string) => [word];

function plainText(children: ReactNode): string {
  let text = '';
  Children.forEach(children, (child) => {
    if (typeof child === 'string' || typeof child === 'number') text += String(child);
  });
  return text;
}

export function DocText({ style, wholeWords = false, children }: DocTextProps) {
  const hyphenationCallback = wholeWords ? keepWhole : undefined;
  if (!needsFallbackFont(plainText(children))) {
    return (
      <Text style={style} hyphenationCallback={hyphenationCallback}>
        {children}
      </Text>
    );
  }
  registerFallbackFont();
  return (
    <Text style={{ ...style, fontFamily: ['Helvetica', FALLBACK_FAMILY] }} hyphenationCallback={hyphenationCallback}>
      {children}
    </Text>
  );
}
