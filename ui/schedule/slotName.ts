// What a screen reader reads for a slot of the schedule's grid: the day written out in the
// window's language, the slot's time, and whether the slot has begun or holds visits, e.g.
// "Friday 6 March, 11:30, 2 scheduled".
export interface SlotNameTexts {
  /** The date locale of the window's language. */
  locale: string;
  /** Said of a slot that has begun. */
  past: string;
  /** The word after a count of visits. */
  scheduled: string;
}

export type SlotName = (day: Date, time: string, past: boolean, visits: number) => string;

export function slotNamer({ locale, past, scheduled }: SlotNameTexts): SlotName {
  const dayFormat = new Intl.DateTimeFormat(locale, { weekday: 'long', day: 'numeric', month: 'long' });
  return (day, time, isPast, visits) => {
    const parts = [dayFormat.format(day), time];
    if (isPast) parts.push(past);
    if (visits > 0) parts.push(`${visits} ${scheduled}`);
    return parts.join(', ');
  };
}
