// Stand-in until the visit detail is built: names the screen so the shell can be shown working.
import type { NavItemId } from '../shell/pages';
export interface SessionDetailProps {
  sessionId: number;
  onBack: () => void;
  onOpenService: (serviceId: number) => void;
  onOpenSubject: (patientId: number) => void;
  onNavSectionChange: (section: NavItemId) => void;
}
export function SessionDetail(_props: SessionDetailProps) { return <div data-testid="stand-in-session-detail">SessionDetail</div>; }
