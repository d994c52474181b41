// The page every document is drawn on: A4 portrait, 48 points of margin, Helvetica 10. Content
// flows onto further pages. "centered" centres a document that fits on one page: blanks above
// and below the column share the room it leaves. A longer one leaves them none on its first
// page, and the blank above stays there, so every page of it is filled from the top.
import { Page, View } from '@react-pdf/renderer';
import type { ReactNode } from 'react';

export function DocumentFrame({ color, centered = false, children }: { color: string; centered?: boolean; children: ReactNode }) {
  return (
    <Page size="A4" style={{ padding: 48, fontFamily: 'Helvetica', fontSize: 10, color }}>
      {centered && <View style={{ flexGrow: 1 }} />}
      {children}
      {centered && <View style={{ flexGrow: 1 }} />}
    </Page>
  );
}
