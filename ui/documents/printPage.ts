// The print page: one line of HTML whose only content is the PDF, embedded as a data URL, so
// that the webview's PDF viewer, or the default program for HTML files, shows it.

/** Only "&", "<" and ">" are written as character references. */
export function escapeHtml(text: string): string {
  return text.replace(/&/g, '&amp;').replace(/</g, '&lt;').replace(/>/g, '&gt;');
}

export function pdfDataUrl(base64: string): string {
  return `data:application/pdf;base64,${base64}`;
}

export function printPage(title: string, dataUrl: string): string {
  return (
    `<!DOCTYPE html><html><head><title>${escapeHtml(title)}</title>` +
    '<style>*{margin:0;padding:0}html,body{height:100%}</style></head><body>' +
    `<embed src="${dataUrl}" type="application/pdf" width="100%" height="100%">` +
    '</body></html>'
  );
}
