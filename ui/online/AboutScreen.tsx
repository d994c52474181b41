// Stand-in until the about screen is built: names the screen so the shell can be shown working.
import { useTranslation } from '../i18n';
import { PageHeader } from '../shell/PageHeader';
export function AboutScreen() { const { t } = useTranslation(); return <PageHeader title={t('nav.about')} subtitle="AboutScreen" />; }
