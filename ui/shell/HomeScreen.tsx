// Stand-in until the home screen is built: names the screen so the shell can be shown working.
export interface HomeScreenProps { onNavigate: (target: 'patients' | 'schedule') => void; onOpenPatient: (patientId: number) => void }
export function HomeScreen(_props: HomeScreenProps) { return <div data-testid="stand-in-home">HomeScreen</div>; }
