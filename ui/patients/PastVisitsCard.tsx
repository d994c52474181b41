// Every visit of the patient that is not a booking still to come, with its status. A patient can
// have thousands of visits: the rows are plain markup, drawn as they come near the view, and the
// card is drawn again only when its visits change, not when the rest of the record does (its
// activity, an editor's entries). Each row is a button: focusable, and a click, Enter or Space
// opens the visit.
import { memo } from 'react';
import type { Session } from '../data';
import { useTranslation } from '../i18n';
import { onButtonKeys } from '../widgets/buttonKeys';
import { CalendarIcon } from '../widgets/icons';
import { DetailCard, EmptyLine } from './DetailCard';
import classes from './DetailRow.module.css';
import { pastVisitBadge, pastVisitDate, sameVisitList } from './patientVisits';
import { useRevealedCount } from './useRevealedCount';

export interface PastVisitsCardProps {
  visits: readonly Session[];
  onOpen: (visitId: number) => void;
}

const sameVisits = (a: PastVisitsCardProps, b: PastVisitsCardProps) => a.onOpen === b.onOpen && sameVisitList(a.visits, b.visits);

export const PastVisitsCard = memo(function PastVisitsCard({ visits, onOpen }: PastVisitsCardProps) {
  const { t } = useTranslation();
  const { shown, sentinel } = useRevealedCount(visits.length);
  return (
    <DetailCard title={t('patientDetail.pastVisits')} badge={visits.length > 0 ? visits.length : undefined} testId="past-visits">
      {visits.length === 0 ? (
        <EmptyLine testId="past-visits-empty">{t('patientDetail.noEncounters')}</EmptyLine>
      ) : (
        <div>
          {visits.slice(0, shown).map((visit) => {
            const badge = pastVisitBadge(visit);
            return (
              <div
                key={visit.id}
                role="button"
                tabIndex={0}
                className={`${classes.row} ${classes.clickable}`}
                onClick={() => onOpen(visit.id)}
                onKeyDown={onButtonKeys(() => onOpen(visit.id))}
                data-testid="past-visit-row"
              >
                <span className={classes.date} data-testid="past-visit-date">
                  <CalendarIcon size={14} />
                  {pastVisitDate(visit)}
                </span>
                <span className={`${classes.badge} ${classes[badge.color]}`} data-testid="past-visit-status">
                  {t(badge.key)}
                </span>
              </div>
            );
          })}
          {shown < visits.length && <div ref={sentinel} className={classes.sentinel} />}
        </div>
      )}
    </DetailCard>
  );
}, sameVisits);
