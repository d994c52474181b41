// The root of every document: the PDF names as its language (/Lang) the interface language it
// is made in (the one whose texts the window shows), which screen readers and text extraction
// read it with.
import { Document, type DocumentProps } from '@react-pdf/renderer';
import type { ReactNode } from 'react';
import { i18n, shownLanguage } from '../i18n';

interface PdfDocumentProps {
  onRender?: DocumentProps['onRender'];
  children?: ReactNode;
}

export function PdfDocument({ onRender, children }: PdfDocumentProps) {
  return (
    <Document language={shownLanguage(i18n)} onRender={onRender}>
      {children}
    </Document>
  );
}
