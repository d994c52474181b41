// The main window's root: start-up work, the onboarding gate, the pages and the start-up dialogs.
import { Suspense, useEffect, useReducer } from 'react';
import { createSession } from '../data';
import { runDueDriveBackupIfNeeded } from '../online/driveBackup';
import { ConsentDialog } from '../online/ConsentDialog';
import { registerGoogleCalendar } from '../online/registerCalendar';
import type { RegistrationValues } from '../patients/PatientRegistration';
import { trackEvent } from './api/analytics';
import { CurrentPage } from './CurrentPage';
import { DesktopShortcutPrompt } from './DesktopShortcutPrompt';
import { LazyOnboardingWizard } from './LazyOnboardingWizard';
import { MainLayout } from './MainLayout';
import type { NavTarget } from './api/pages';
import { INITIAL_SHELL_STATE, shellReducer } from './shellState';
import { StartupFailure } from './StartupFailure';
import { tellWriteFailed } from '../widgets/tellUser';
import { UpdateDialog } from './UpdateDialog';
import { useHostEvent } from './useHostEvent';
import { useOnceWhen } from '../widgets/useOnceWhen';
import { usePreMigrationBackupNotice } from './usePreMigrationBackupNotice';
import { useScreenViews } from './useScreenViews';
import { useStartupGates } from './useStartupGates';
import { useStartupRead } from './useStartupRead';
import { useUpdateCheck } from './useUpdateCheck';
import { openSettingsWindow } from './api/windows';

function showSettingsWindow(): void {
  openSettingsWindow().catch((error: unknown) => {
    console.error('[windows] could not open the settings window:', error);
  });
}

export function App() {
  const [state, dispatch] = useReducer(shellReducer, INITIAL_SHELL_STATE);
  const startup = useStartupRead();
  const { update, dismiss: dismissUpdate } = useUpdateCheck();
  const gates = useStartupGates(startup.onboarding === 'done');

  useScreenViews(state.page);
  usePreMigrationBackupNotice();
  useOnceWhen('start', runDueDriveBackupIfNeeded, () => undefined);
  // Only the main window books and cancels visits, so only it reaches the calendar.
  useEffect(registerGoogleCalendar, []);
  useHostEvent('open-settings', showSettingsWindow);

  const navigate = (target: NavTarget) => {
    if (target === 'settings') showSettingsWindow();
    else dispatch({ type: 'show', page: target });
  };

  const registered = async (patientId: number, values: RegistrationValues) => {
    const booking = state.pendingBooking;
    if (!booking) {
      dispatch({ type: 'show', page: 'patients' });
      return;
    }
    try {
      await createSession({
        patientId,
        phone: values.phone.trim() === '' ? null : values.phone,
        status: 'scheduled',
        scheduledAt: booking.scheduledAt,
        scheduledServiceId: booking.scheduledServiceId,
        scheduledDurationMinutes: booking.scheduledDurationMinutes,
      });
    } catch (error) {
      // The patient is stored and the registration form already cleared: staying there would
      // invite registering the person again, so the list follows as after any registration.
      tellWriteFailed('shell', 'scheduleVisit.messages.error', error);
      dispatch({ type: 'show', page: 'patients' });
      return;
    }
    void trackEvent('session_scheduled_after_registration');
    dispatch({ type: 'booking-made' });
  };

  let content = null;
  if (startup.onboarding === 'undecided') {
    if (startup.failed) content = <StartupFailure onRetry={startup.retry} />;
  } else if (startup.onboarding === 'needed') {
    content = (
      <Suspense fallback={null}>
        <LazyOnboardingWizard onComplete={startup.completeOnboarding} />
      </Suspense>
    );
  } else {
    content = (
      <MainLayout page={state.page} visitSection={state.visitSection} onNavigate={navigate}>
        <CurrentPage state={state} dispatch={dispatch} onNavigate={navigate} onRegistered={registered} />
      </MainLayout>
    );
  }

  return (
    <>
      {content}
      {update && <UpdateDialog update={update} onDismiss={dismissUpdate} />}
      {gates.consent && (
        <ConsentDialog
          clinicName={gates.consent.clinicName}
          email={gates.consent.email}
          phone={gates.consent.phone}
          onClose={gates.closeConsent}
        />
      )}
      {gates.showShortcutPrompt && <DesktopShortcutPrompt onDismiss={gates.dismissShortcutPrompt} />}
    </>
  );
}
