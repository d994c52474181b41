/** The share done, in whole percent; nothing to do counts as 0. */
export function progressPercent(done: number, total: number): number {
  return total > 0 ? Math.round((done / total) * 100) : 0;
}

/** "done / total (percent%)", the counts grouped as the webview's default locale groups digits. */
export function progressText(done: number, total: number): string {
  const format = new Intl.NumberFormat();
  return `${format.format(done)} / ${format.format(total)} (${progressPercent(done, total)}%)`;
}
