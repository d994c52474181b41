// Stand-in until past visits are built: names the screen so the shell can be shown working.
import { useTranslation } from '../i18n';
import { PageHeader } from '../shell/PageHeader';
export interface PastVisitsProps { onOpenSession: (visitId: number) => void }
export function PastVisits(_props: PastVisitsProps) { const { t } = useTranslation(); return <PageHeader title={t('nav.visits')} subtitle="PastVisits" />; }
