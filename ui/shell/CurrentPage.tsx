// The screen of the current page, given the shell's callbacks. A screen is created when its page
// becomes current and discarded when the page changes.
import { PatientDetail } from '../patients/PatientDetail';
import { PatientList } from '../patients/PatientList';
import { PatientRegistration, type RegistrationValues } from '../patients/PatientRegistration';
import { ReportsScreen } from '../reports/ReportsScreen';
import { ScheduleScreen } from '../schedule/ScheduleScreen';
import { AboutScreen } from '../online/AboutScreen';
import { PastVisits } from '../visits/PastVisits';
import { SessionDetail } from '../visits/SessionDetail';
import { SessionServiceForm } from '../visits/SessionServiceForm';
import { HomeScreen } from './HomeScreen';
import type { NavTarget } from './api/pages';
import type { ShellAction, ShellState } from './shellState';
import { splitPrefillName } from './splitPrefillName';

interface CurrentPageProps {
  state: ShellState;
  dispatch: (action: ShellAction) => void;
  onNavigate: (target: NavTarget) => void;
  onRegistered: (patientId: number, values: RegistrationValues) => void;
}

export function CurrentPage({ state, dispatch, onNavigate, onRegistered }: CurrentPageProps) {
  const openPatient = (patientId: number) => dispatch({ type: 'open-patient', patientId });

  switch (state.page) {
    case 'home':
      return <HomeScreen onNavigate={onNavigate} onOpenPatient={openPatient} />;
    case 'patients':
      return <PatientList onAddPatient={() => dispatch({ type: 'add-patient' })} onViewPatient={openPatient} />;
    case 'register': {
      const booking = state.pendingBooking;
      return (
        <PatientRegistration
          initialValues={booking ? splitPrefillName(booking.prefillName) : undefined}
          fromSession={booking !== null}
          onSuccess={onRegistered}
        />
      );
    }
    case 'patient-detail':
      if (state.selectedPatientId === null) return null;
      return (
        <PatientDetail
          patientId={state.selectedPatientId}
          onBack={() => dispatch({ type: 'show', page: 'patients' })}
          onOpenSession={(visitId) => dispatch({ type: 'open-visit', visitId, returnPage: 'patient-detail' })}
          onOpenServiceForm={(serviceId) =>
            dispatch({ type: 'open-service-form', serviceId, returnPage: 'patient-detail' })
          }
        />
      );
    case 'schedule':
      return (
        <ScheduleScreen
          onOpenSession={(visitId) => dispatch({ type: 'open-visit', visitId, returnPage: 'schedule' })}
          onOpenPatient={openPatient}
          onBookingNeedsPatient={(booking) => dispatch({ type: 'booking-needs-patient', booking })}
        />
      );
    case 'past-visits':
      return (
        <PastVisits onOpenSession={(visitId) => dispatch({ type: 'open-visit', visitId, returnPage: 'past-visits' })} />
      );
    case 'reports':
      return <ReportsScreen />;
    case 'about':
      return <AboutScreen />;
    case 'session-detail':
      if (state.openVisitId === null) return null;
      return (
        <SessionDetail
          sessionId={state.openVisitId}
          onBack={() => dispatch({ type: 'show', page: state.visitReturnPage })}
          onOpenService={(serviceId) =>
            dispatch({ type: 'open-service-form', serviceId, returnPage: 'session-detail' })
          }
          onOpenSubject={openPatient}
          onNavSectionChange={(section) => dispatch({ type: 'visit-section', section })}
        />
      );
    case 'session-service-form': {
      if (state.openServiceId === null) return null;
      const back = () => dispatch({ type: 'show', page: state.serviceReturnPage });
      return <SessionServiceForm resumeServiceId={state.openServiceId} onBack={back} onSaved={back} />;
    }
  }
}
