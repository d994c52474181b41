// Stand-in until the reports screen is built: names the screen so the shell can be shown working.
import { useTranslation } from '../i18n';
import { PageHeader } from '../shell/PageHeader';
export function ReportsScreen() { const { t } = useTranslation(); return <PageHeader title={t('nav.reports')} subtitle="ReportsScreen" />; }
