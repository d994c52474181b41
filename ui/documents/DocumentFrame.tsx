// The page every document is drawn on: A4 portrait, 48 points of margin, Helvetica 10. Content
// flows onto further pages; "centered" centres the whole column vertically.
import { Page } from '@react-pdf/renderer';
import type { ReactNode } from 'react';

export function DocumentFrame({ color, centered = false, children }: { color: string; centered?: boolean; children: ReactNode }) {
  return (
    <Page
      size="A4"
      style={{ padding: 48, fontFamily: 'Helvetica', fontSize: 10, color, justifyContent: centered ? 'center' : 'flex-start' }}
    >
      {children}
    </Page>
  );
}
