/** A message's `created_at` as a local date and time in the webview's own locale and time zone
 *  (not the application's language); a text that does not read as a date is shown as it is. */
export function formatMessageTime(createdAt: string): string {
  const date = new Date(createdAt);
  return Number.isNaN(date.getTime()) ? createdAt : date.toLocaleString();
}
