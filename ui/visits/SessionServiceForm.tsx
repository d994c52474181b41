// Stand-in until the service capture form is built: names the screen so the shell can be shown working.
export interface SessionServiceFormProps { resumeServiceId: number; onBack: () => void; onSaved: () => void }
export function SessionServiceForm(_props: SessionServiceFormProps) { return <div data-testid="stand-in-session-service-form">SessionServiceForm</div>; }
