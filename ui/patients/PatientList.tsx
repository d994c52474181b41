// Stand-in until the patient list is built: names the screen so the shell can be shown working.
export interface PatientListProps { onAddPatient: () => void; onViewPatient: (patientId: number) => void }
export function PatientList(_props: PatientListProps) { return <div data-testid="stand-in-patient-list">PatientList</div>; }
