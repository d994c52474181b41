// The age text shown beside a child's birthday and printed on its documents.
import { ageInDays } from './ageInDays';
import { ageInMonths } from './ageInMonths';

type Translate = (key: string, options: Record<string, number>) => string;

/** Under 365 days the age in weeks, under 24 months in months, then in years, with the months
 *  left over when there are any. */
export function ageLabel(t: Translate, dateOfBirth: string, at?: string | Date | null): string {
  const days = ageInDays(dateOfBirth, at);
  if (days < 365) return t('pediatric.age.weeks', { count: Math.floor(days / 7) });
  const months = ageInMonths(dateOfBirth, at);
  if (months < 24) return t('pediatric.age.months', { count: months });
  const years = Math.floor(months / 12);
  const rest = months % 12;
  return rest === 0 ? t('pediatric.age.years', { count: years }) : t('pediatric.age.yearsMonths', { years, months: rest });
}
