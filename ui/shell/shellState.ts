// The main window's page state and the values that pass between pages. Screens never change the
// page themselves: the shell turns their callbacks into these actions.
import type { NavItemId, PageId } from './api/pages';
import type { PendingBooking } from './api/pendingBooking';

export interface ShellState {
  page: PageId;
  selectedPatientId: number | null;
  openVisitId: number | null;
  visitReturnPage: PageId;
  openServiceId: number | null;
  serviceReturnPage: PageId;
  visitSection: NavItemId;
  pendingBooking: PendingBooking | null;
}

export const INITIAL_SHELL_STATE: ShellState = {
  page: 'home',
  selectedPatientId: null,
  openVisitId: null,
  visitReturnPage: 'home',
  openServiceId: null,
  serviceReturnPage: 'session-detail',
  visitSection: 'home',
  pendingBooking: null,
};

export type ShellAction =
  | { type: 'show'; page: PageId }
  | { type: 'open-patient'; patientId: number }
  | { type: 'add-patient' }
  | { type: 'open-visit'; visitId: number; returnPage: PageId }
  | { type: 'open-service-form'; serviceId: number; returnPage: PageId }
  | { type: 'booking-needs-patient'; booking: PendingBooking }
  | { type: 'booking-made' }
  | { type: 'visit-section'; section: NavItemId };

export function shellReducer(state: ShellState, action: ShellAction): ShellState {
  switch (action.type) {
    case 'show':
      return state.page === action.page ? state : { ...state, page: action.page };
    case 'open-patient':
      return { ...state, selectedPatientId: action.patientId, page: 'patient-detail' };
    case 'add-patient':
      return { ...state, pendingBooking: null, page: 'register' };
    case 'open-visit':
      return {
        ...state,
        visitSection: 'home',
        openVisitId: action.visitId,
        visitReturnPage: action.returnPage,
        page: 'session-detail',
      };
    case 'open-service-form':
      return {
        ...state,
        openServiceId: action.serviceId,
        serviceReturnPage: action.returnPage,
        page: 'session-service-form',
      };
    case 'booking-needs-patient':
      return { ...state, pendingBooking: action.booking, page: 'register' };
    case 'booking-made':
      return { ...state, pendingBooking: null, page: 'schedule' };
    case 'visit-section':
      return state.visitSection === action.section ? state : { ...state, visitSection: action.section };
  }
}
