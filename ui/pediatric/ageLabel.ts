// Stand-in until the pediatric rules are built: the age text shown beside a child's birthday.
import { ageInMonths } from './ageInMonths';

type Translate = (key: string, options: Record<string, number>) => string;

const DAY_MS = 86_400_000;

/** Under 365 days the age in weeks, under 24 months in months, then in years, with the months
 *  left over when there are any. */
export function ageLabel(t: Translate, dateOfBirth: string, moment: Date = new Date()): string {
  const [year, month, day] = dateOfBirth.slice(0, 10).split('-').map(Number);
  const born = new Date(year, (month || 1) - 1, day || 1);
  const days = Math.max(0, Math.floor((moment.getTime() - born.getTime()) / DAY_MS));
  if (days < 365) return t('pediatric.age.weeks', { count: Math.floor(days / 7) });
  const months = ageInMonths(dateOfBirth, moment);
  if (months < 24) return t('pediatric.age.months', { count: months });
  const years = Math.floor(months / 12);
  const rest = months % 12;
  return rest === 0 ? t('pediatric.age.years', { count: years }) : t('pediatric.age.yearsMonths', { years, months: rest });
}
