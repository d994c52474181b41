// Stand-in until the patient detail is built: names the screen, and offers the growth-chart
// window of the patient so the secondary windows can be shown working.
import { openGrowthChartWindow } from '../shell/windows';
export interface PatientDetailProps {
  patientId: number;
  onBack: () => void;
  onOpenSession: (visitId: number) => void;
  onOpenServiceForm: (serviceId: number) => void;
}
export function PatientDetail({ patientId }: PatientDetailProps) {
  const openCharts = () => openGrowthChartWindow(patientId, `PatientDetail ${patientId}`).catch((error: unknown) => console.error('[patient] could not open the growth charts:', error));
  return <div data-testid="stand-in-patient-detail">PatientDetail <button data-testid="stand-in-open-growth-chart" onClick={() => void openCharts()}>GrowthChartPanel</button></div>;
}
