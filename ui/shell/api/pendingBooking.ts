/** A booking chosen in the schedule for a person who is not a patient yet. */
export interface PendingBooking {
  /** The name typed in the booking dialog's search, as typed (may be empty). */
  prefillName: string;
  /** Local wall-clock time YYYY-MM-DDTHH:MM. */
  scheduledAt: string;
  scheduledServiceId: number | null;
  scheduledDurationMinutes: number;
}
