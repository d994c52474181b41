// The colours of the invoice, the visit report and the pediatric visit report.
export const PALETTE = {
  text: '#1a1a1a',
  muted: '#6b7280',
  border: '#c0c0c0',
  divider: '#e5e5e5',
} as const;

export const BOLD = { fontFamily: 'Helvetica', fontWeight: 700 } as const;
export const ITALIC = { fontFamily: 'Helvetica', fontStyle: 'italic' } as const;
