// The one text element of every document: its characters drawn as fallbackFont.ts says, each run
// that the standard fonts cannot draw as a span of its own in the one font that draws it, with the
// text's own size, weight and colour. Where its lines may break is the documents' layout engine's
// (textkit.ts): at spaces, never with a hyphen that the text lacks.
import { Text } from '@react-pdf/renderer';
import type { Style } from '@react-pdf/types';
import { Children, type ReactNode } from 'react';
import { drawnRuns } from './fallbackFont';

interface DocTextProps {
  style?: Style;
  children?: ReactNode;
}

export function DocText({ style, children }: DocTextProps) {
  const drawn = Children.map(children, (child) => {
    if (typeof child !== 'string' && typeof child !== 'number') return child;
    const runs = drawnRuns(String(child));
    if (runs.length === 1 && runs[0].family === null) return runs[0].text;
    return runs.map((run, i) =>
      run.family === null ? (
        run.text
      ) : (
        <Text key={i} style={{ fontFamily: run.family }}>
          {run.text}
        </Text>
      ),
    );
  });
  return <Text style={style}>{drawn}</Text>;
}
