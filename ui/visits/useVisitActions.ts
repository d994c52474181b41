// What staff do to one visit, on the visit screen and on the patient record's current-visit card
// alike: print its invoice and a consultation, remove a service after asking, finish it through
// the checkout, and the state of the dialogs for these. A print, a removal or a finish that fails
// is told in an alert; a removal or a finish leaves its dialog open to be tried again. One
// invoice, one consultation print, one removal and one finish run at a time; a removal's or a
// finish's button stays held after it went through until its dialog opens again, so that a click
// while the dialog fades out does it no second time. How the visit is read again afterwards, and
// where the invoice's personal number and date come from, is each screen's own.
import { useCallback, useEffect, useState } from 'react';
import { deleteSessionService, endSession, type Session, type SessionService } from '../data';
import { printInvoice, type InvoiceRequest } from '../documents/printInvoice';
import { printVisit } from '../documents/printVisit';
import { trackEvent } from '../shell/api/analytics';
import { tellWriteFailed } from '../widgets/tellUser';
import { useFocusBackOnOpener } from '../widgets/useFocusBackOnOpener';
import { useOneClickAction } from '../widgets/useOneClickAction';
import type { CheckoutStep } from './CheckoutDialog';

export interface VisitActionsOptions {
  /** The visit shown; while there is none every action does nothing. */
  visit: Session | null;
  items: SessionService[];
  /** Names the screen in the lines written to the console ("patient", "visits"). */
  logArea: string;
  /** The invoice's personal number and date, as the screen knows them. */
  invoiceDetails: (visit: Session) => Promise<Pick<InvoiceRequest, 'patientPersonalNumber' | 'date'>>;
  /** Reads the visit again after a service was removed; reports its own failure, never rejects. */
  reloadAfterRemoval: (visit: Session) => Promise<void>;
  /** Reads the screen again after the visit's end was stored; reports its own failure (and does
   *  what the screen needs to show the visit as ended anyway), never rejects. */
  reloadAfterFinish: () => Promise<void>;
  /** A full reload of the screen is running: the dialogs close, and stay closed after it. */
  reloading?: boolean;
}

export function useVisitActions(options: VisitActionsOptions) {
  const { visit, items, logArea, invoiceDetails, reloadAfterRemoval, reloadAfterFinish, reloading = false } = options;
  const [addServiceOpen, setAddServiceOpen] = useState(false);
  // Closed by the user, the add-service dialog gives focus back to the button that opened it; the
  // hook lives here, with the owner of the flag, as the dialog itself is drawn only with a visit.
  useFocusBackOnOpener(addServiceOpen);
  const [removalTarget, setRemovalTarget] = useState<SessionService | null>(null);
  const [hoveredRemoveId, setHoveredRemoveId] = useState<number | null>(null);
  const [checkoutStep, setCheckoutStep] = useState<CheckoutStep>(null);
  const [printingItemId, setPrintingItemId] = useState<number | null>(null);
  // While the screen reloads the dialogs show closed, before the effect below has closed them.
  const shownRemovalTarget = reloading ? null : removalTarget;
  const shownCheckoutStep = reloading ? null : checkoutStep;
  const invoicing = useOneClickAction({ reusable: true });
  const printing = useOneClickAction({ reusable: true });
  const removing = useOneClickAction({ opened: shownRemovalTarget !== null });
  const finishing = useOneClickAction({ opened: shownCheckoutStep !== null });

  const closeDialogs = useCallback(() => {
    setAddServiceOpen(false);
    setRemovalTarget(null);
    setHoveredRemoveId(null);
    setCheckoutStep(null);
  }, []);

  useEffect(() => {
    if (reloading) closeDialogs();
  }, [reloading, closeDialogs]);

  const invoice = () => {
    if (visit === null || items.length === 0) return;
    void invoicing.run(
      async () =>
        printInvoice({
          patientName: visit.patientName,
          ...(await invoiceDetails(visit)),
          services: items.map((item) => ({ name: item.name, price: item.price })),
          refId: visit.id,
        }),
      (error) => tellWriteFailed(logArea, 'common.printFailed', error),
    );
  };

  const printConsultation = (item: SessionService) => {
    if (visit === null) return;
    void printing.run(async () => {
      setPrintingItemId(item.id);
      try {
        await printVisit(
          { patientName: visit.patientName, phone: visit.phone, patientId: visit.patientId, assignedUser: visit.assignedUser },
          { formData: item.formData, createdAt: item.createdAt },
        );
      } catch (error) {
        tellWriteFailed(logArea, 'common.printFailed', error);
      } finally {
        setPrintingItemId(null);
      }
    });
  };

  const remove = () => {
    const item = removalTarget;
    if (item === null || visit === null) return;
    void removing.run(
      async () => {
        await deleteSessionService(item.id);
        setRemovalTarget(null);
        await reloadAfterRemoval(visit);
      },
      (error) => tellWriteFailed(logArea, 'sessions.messages.removeServiceError', error),
    );
  };

  // Once the end is stored the visit is finished whatever happens next: a failing reload only
  // reaches the console and the checkout closes with Finish held, so a second click cannot record
  // a second check-out.
  const finish = () => {
    if (visit === null) return;
    void finishing.run(
      async () => {
        await endSession(visit.id);
        void trackEvent('session_finished_manually');
        await reloadAfterFinish();
        setCheckoutStep(null);
      },
      (error) => tellWriteFailed(logArea, 'sessions.messages.finishError', error),
    );
  };

  return {
    invoicing: invoicing.busy,
    printingItemId,
    removing: removing.busy,
    finishing: finishing.busy,
    invoice,
    printConsultation,
    remove,
    finish,
    addServiceOpen: addServiceOpen && !reloading,
    setAddServiceOpen,
    removalTarget: shownRemovalTarget,
    setRemovalTarget,
    hoveredRemoveId,
    setHoveredRemoveId,
    checkoutStep: shownCheckoutStep,
    setCheckoutStep,
  };
}

export type VisitActions = ReturnType<typeof useVisitActions>;
