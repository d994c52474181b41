// Stand-in until the service capture form is built: names the screen so the shell can be shown
// working, with a Back button so the way from a visit to a service and back can be driven.
import { useTranslation } from '../i18n';
export interface SessionServiceFormProps { resumeServiceId: number; onBack: () => void; onSaved: () => void }
export function SessionServiceForm({ onBack }: SessionServiceFormProps) { const { t } = useTranslation(); return <div data-testid="stand-in-session-service-form">SessionServiceForm <button type="button" data-testid="stand-in-service-form-back" onClick={onBack}>{t('common.back')}</button></div>; }
