// Stand-in until the current-visit card is built: names the card in its place on the record.
import { memo } from 'react';
import type { Session } from '../data';

export interface CurrentVisitCardProps {
  currentVisit: Session | null;
}

export const CurrentVisitCard = memo(function CurrentVisitCard({ currentVisit }: CurrentVisitCardProps) {
  return (
    <div data-testid="stand-in-current-visit" data-visit-id={currentVisit?.id ?? ''}>
      CurrentVisitCard
    </div>
  );
});
