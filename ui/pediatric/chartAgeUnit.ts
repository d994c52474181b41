// The unit a growth chart tells a child's age in: weeks in the first year, months up to three
// years, then years.
import { ageInDays } from './ageInDays';
import { ageInMonths } from './ageInMonths';

export interface ChartAge {
  unit: 'weeks' | 'months' | 'years';
  value: number;
}

export function chartAgeUnit(dateOfBirth: string, at?: string | Date | null): ChartAge {
  const days = ageInDays(dateOfBirth, at);
  if (days < 365) return { unit: 'weeks', value: Math.floor(days / 7) };
  const months = ageInMonths(dateOfBirth, at);
  if (months < 36) return { unit: 'months', value: months };
  return { unit: 'years', value: Math.floor(months / 12) };
}
