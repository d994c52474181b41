// A visit's services, one row each, wired to the visit's actions: print a final consultation,
// ask to remove a service while the visit is open, and open one.
import { Stack } from '@mantine/core';
import type { Session, SessionService } from '../data';
import { SessionItemCard } from './SessionItemCard';
import type { VisitActions } from './useVisitActions';

export interface VisitItemListProps {
  actions: VisitActions;
  visit: Session;
  items: SessionService[];
  ended: boolean;
  onOpen: (itemId: number) => void;
}

export function VisitItemList({ actions, visit, items, ended, onOpen }: VisitItemListProps) {
  return (
    <Stack gap={4}>
      {items.map((item) => (
        <SessionItemCard
          key={item.id}
          visit={visit}
          item={item}
          ended={ended}
          printing={actions.printingItemId === item.id}
          removeHovered={actions.hoveredRemoveId === item.id}
          onPrint={actions.printConsultation}
          onRemove={actions.setRemovalTarget}
          onRemoveHover={actions.setHoveredRemoveId}
          onOpen={onOpen}
        />
      ))}
    </Stack>
  );
}
