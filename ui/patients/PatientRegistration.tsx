// Stand-in until the registration page is built: names the screen so the shell can be shown working.
export interface RegistrationValues { firstName: string; lastName: string; phone: string }
export interface PatientRegistrationProps {
  initialValues?: { firstName: string; lastName: string };
  fromSession: boolean;
  onSuccess: (patientId: number, values: RegistrationValues) => void;
}
export function PatientRegistration(_props: PatientRegistrationProps) { return <div data-testid="stand-in-patient-registration">PatientRegistration</div>; }
