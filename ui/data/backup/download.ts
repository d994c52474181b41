// Handing content to the webview as a file download: the page makes a Blob, points a link with a
// `download` name at it and clicks it; the host saves the download into the download folder
// without overwriting a file already there. The content is released once the webview has had
// time to read it.

/** How long the content stays readable after the click. */
export const DOWNLOAD_RELEASE_DELAY_MS = 30_000;

export function downloadBlob(page: Document, blob: Blob, fileName: string): void {
  const view = page.defaultView ?? globalThis;
  const url = view.URL.createObjectURL(blob);
  const link = page.createElement('a');
  link.href = url;
  link.download = fileName;
  link.style.display = 'none';
  page.body.appendChild(link);
  try {
    link.click();
  } finally {
    link.remove();
    view.setTimeout(() => view.URL.revokeObjectURL(url), DOWNLOAD_RELEASE_DELAY_MS);
  }
}
