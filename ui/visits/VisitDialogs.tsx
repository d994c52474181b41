// The dialogs of a visit's actions, wired to them: the catalogue that adds a service, the
// checkout that finishes the visit, and the confirmation of a service's removal.
import type { Session, SessionService } from '../data';
import { AddServiceDialog } from './AddServiceDialog';
import { CheckoutDialog } from './CheckoutDialog';
import { RemoveServiceDialog } from './RemoveServiceDialog';
import type { VisitActions } from './useVisitActions';

export interface VisitDialogsProps {
  actions: VisitActions;
  visit: Session;
  items: SessionService[];
  charges: number;
  /** A service picked in the catalogue was added to the visit, under this id. */
  onPicked: (sessionServiceId: number) => void;
}

export function VisitDialogs({ actions, visit, items, charges, onPicked }: VisitDialogsProps) {
  return (
    <>
      <AddServiceDialog open={actions.addServiceOpen} onOpenChange={actions.setAddServiceOpen} sessionId={visit.id} onPicked={onPicked} />
      <CheckoutDialog
        step={actions.checkoutStep}
        items={items}
        charges={charges}
        invoicing={actions.invoicing}
        printing={actions.printingItemId}
        finishing={actions.finishing}
        onClose={() => actions.setCheckoutStep(null)}
        onFinish={actions.finish}
        onInvoice={actions.invoice}
        onPrintConsultation={actions.printConsultation}
      />
      <RemoveServiceDialog
        name={actions.removalTarget?.name ?? null}
        removing={actions.removing}
        onConfirm={actions.remove}
        onCancel={() => actions.setRemovalTarget(null)}
      />
    </>
  );
}
