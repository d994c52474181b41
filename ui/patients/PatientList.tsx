// Stand-in until the patient list is built: names the screen so the shell can be shown working.
import { useTranslation } from '../i18n';
import { PageHeader } from '../shell/PageHeader';
export interface PatientListProps { onAddPatient: () => void; onViewPatient: (patientId: number) => void }
export function PatientList(_props: PatientListProps) { const { t } = useTranslation(); return <PageHeader title={t('nav.patients')} subtitle="PatientList" />; }
