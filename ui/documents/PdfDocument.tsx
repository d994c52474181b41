// The root of every document: the PDF names as its language (/Lang) the interface language it
// is made in, which screen readers and text extraction read it with.
import { Document, type DocumentProps } from '@react-pdf/renderer';
import type { ReactNode } from 'react';
import { documentLanguage } from '../i18n';

interface PdfDocumentProps {
  onRender?: DocumentProps['onRender'];
  children?: ReactNode;
}

export function PdfDocument({ onRender, children }: PdfDocumentProps) {
  return (
    <Document language={documentLanguage()} onRender={onRender}>
      {children}
    </Document>
  );
}
