// Stand-in until the patient detail is built: names the screen so the shell can be shown working.
export interface PatientDetailProps {
  patientId: number;
  onBack: () => void;
  onOpenSession: (visitId: number) => void;
  onOpenServiceForm: (serviceId: number) => void;
}
export function PatientDetail(_props: PatientDetailProps) { return <div data-testid="stand-in-patient-detail">PatientDetail</div>; }
