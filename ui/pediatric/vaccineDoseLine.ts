// One dose given at a visit as the pediatric report lists it: "HepB — Dose 2".
import { i18n } from '../i18n';

export function vaccineDoseLine(vaccineName: string, doseNumber: number): string {
  return `${vaccineName} — ${i18n.t('pediatric.vaccinations.doseLabel', { count: doseNumber })}`;
}
