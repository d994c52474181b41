// Stand-in until past visits are built: names the screen so the shell can be shown working.
export interface PastVisitsProps { onOpenSession: (visitId: number) => void }
export function PastVisits(_props: PastVisitsProps) { return <div data-testid="stand-in-past-visits">PastVisits</div>; }
