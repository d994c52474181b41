// Stand-in until the growth-chart panel is built: names the panel so the growth-chart window can be shown working.
export interface GrowthChartPanelProps { patientId: number; dateOfBirth: string; gender: string }
export function GrowthChartPanel({ patientId }: GrowthChartPanelProps) { return <div data-testid="stand-in-growth-chart-panel" data-patient-id={patientId}>GrowthChartPanel</div>; }
