// The upcoming-appointments and past-visits cards of the patient record, with the cancellation of
// an appointment, whose confirmation is held from its first click until the dialog opens again.
import { memo, useEffect, useState } from 'react';
import { cancelSession, type Session } from '../data';
import { tellWriteFailed } from '../widgets/tellUser';
import { useOneClickAction } from '../widgets/useOneClickAction';
import { CancelVisitDialog } from './CancelVisitDialog';
import { PastVisitsCard } from './PastVisitsCard';
import { sameVisitList } from './patientVisits';
import { UpcomingVisitsCard } from './UpcomingVisitsCard';

export interface VisitCardsProps {
  visits: readonly Session[];
  upcoming: readonly Session[];
  earlier: readonly Session[];
  /** A full reload is running: the dialog closes. */
  loading: boolean;
  reloadAll: () => Promise<void>;
  onOpenSession: (visitId: number) => void;
}

/** The lists are derived anew on every render of the record: equal lists leave the cards as drawn. */
const sameProps = (a: VisitCardsProps, b: VisitCardsProps) =>
  a.visits === b.visits &&
  a.loading === b.loading &&
  a.reloadAll === b.reloadAll &&
  a.onOpenSession === b.onOpenSession &&
  sameVisitList(a.upcoming, b.upcoming) &&
  sameVisitList(a.earlier, b.earlier);

export const VisitCards = memo(function VisitCards({ visits, upcoming, earlier, loading, reloadAll, onOpenSession }: VisitCardsProps) {
  const [target, setTarget] = useState<number | null>(null);
  const opened = target !== null && !loading;
  const cancelling = useOneClickAction({ opened });

  useEffect(() => {
    if (loading) setTarget(null);
  }, [loading]);

  const confirm = async () => {
    if (target === null) return;
    await cancelSession(target);
    setTarget(null);
    try {
      await reloadAll();
    } catch (error) {
      // The appointment is cancelled; only the new reading of the record failed.
      console.warn('[patient] the record could not be read again after cancelling:', error);
    }
  };

  return (
    <>
      <UpcomingVisitsCard visits={upcoming} onOpen={onOpenSession} onCancel={setTarget} />
      <PastVisitsCard visits={earlier} onOpen={onOpenSession} />
      <CancelVisitDialog
        opened={opened}
        visit={visits.find((visit) => visit.id === target) ?? null}
        cancelling={cancelling.busy}
        onKeep={() => setTarget(null)}
        onConfirm={() => void cancelling.run(confirm, (error) => tellWriteFailed('patient', 'scheduleVisit.messages.error', error))}
      />
    </>
  );
}, sameProps);
