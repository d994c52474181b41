// The patient record, the page "patient-detail": everything the practice holds about one patient
// on one page. While a full reload runs only the spinner shows, but the cards stay mounted
// underneath, so that their flags and an open editor's entries survive it; only dialogs close.
import { Center, Loader, Stack, Text } from '@mantine/core';
import { useCallback, useMemo } from 'react';
import { getPatientById, getPatientClinicalHistory } from '../data';
import { useTranslation } from '../i18n';
import { tellWriteFailed } from '../widgets/tellUser';
import { useModuleEnabled } from '../shell/api/useModuleEnabled';
import { useOneClickAction } from '../widgets/useOneClickAction';
import { ActivityCard } from './ActivityCard';
import { CurrentVisitCard } from './CurrentVisitCard';
import { exportPatientHistory, HistoryNotSavedError } from './exportPatientHistory';
import { earlierVisits, lastVisitAt, upcomingVisits } from './patientVisits';
import { PatientNameRow } from './PatientNameRow';
import { PatientTopBar } from './PatientTopBar';
import { PediatricCards } from './PediatricCards';
import { PersonalInfoCard } from './PersonalInfoCard';
import { usePatientRecord } from './usePatientRecord';
import { VisitCards } from './VisitCards';

export interface PatientDetailProps {
  patientId: number;
  onBack: () => void;
  onOpenSession: (visitId: number) => void;
  onOpenServiceForm: (serviceId: number) => void;
}

export function PatientDetail(props: PatientDetailProps) {
  // A record of its own for each patient: nothing of one patient's cards carries over to another's.
  return <PatientRecordScreen key={props.patientId} {...props} />;
}

function PatientRecordScreen({ patientId, onBack, onOpenSession, onOpenServiceForm }: PatientDetailProps) {
  const { t } = useTranslation();
  const [record, { reloadAll, loadVisit, loadActivity }] = usePatientRecord(patientId);
  const pediatrics = useModuleEnabled('pediatrics');
  // One export at a time; the button serves again once the file is saved or the failure told.
  const exporting = useOneClickAction({ reusable: true });
  const { patient, visits, loading, lastAssessment, guardians } = record;

  const { run: runExport } = exporting;
  const startExport = useCallback(() => {
    if (patient === null) return;
    void runExport(
      // The record holds the start of the long texts only: the document reads the patient whole,
      // with every consultation.
      async () => {
        const [whole, history] = await Promise.all([getPatientById(patient.id), getPatientClinicalHistory(patient.id)]);
        if (whole === null) throw new Error('the patient is no longer stored');
        await exportPatientHistory(whole, history, guardians);
      },
      (error) => {
        if (error instanceof HistoryNotSavedError) {
          tellWriteFailed('patient', 'patientDetail.messages.historyNotSaved', error, { folder: error.folder ?? '—', reason: error.reason });
        } else {
          tellWriteFailed('patient', 'patientDetail.messages.historyExportFailed', error);
        }
      },
    );
  }, [runExport, patient, guardians]);
  // The last visit depends on the visits alone, not on the moment of the render.
  const lastVisit = useMemo(() => lastVisitAt(visits), [visits]);

  if (patient === null) {
    return loading ? (
      <Center py={80} data-testid="patient-detail-loading">
        <Loader size="lg" />
      </Center>
    ) : (
      <Text p={24} data-testid="patient-not-found">
        {t('patientDetail.notFound')}
      </Text>
    );
  }

  const now = Date.now();
  const upcoming = upcomingVisits(visits, now);

  return (
    <>
      {loading && (
        <Center py={80} data-testid="patient-detail-loading">
          <Loader size="lg" />
        </Center>
      )}
      <Stack p={24} gap="md" style={loading ? { display: 'none' } : undefined} data-testid="patient-detail" data-patient-id={patient.id}>
        <PatientTopBar exporting={exporting.busy} onBack={onBack} onExport={startExport} />
        <PatientNameRow patient={patient} lastVisitAt={lastVisit} pediatrics={pediatrics} />
        <CurrentVisitCard
          patient={patient}
          currentVisit={record.currentVisit}
          visitItems={record.visitItems}
          visitTotal={record.visitTotal}
          loading={loading}
          loadVisit={loadVisit}
          reloadAll={reloadAll}
          onOpenServiceForm={onOpenServiceForm}
        />
        {pediatrics && patient.dateOfBirth ? (
          <PediatricCards
            patient={patient}
            visits={visits}
            hasUpcomingVisit={upcoming.length > 0}
            lastVisitAt={lastVisit}
            reloadAll={reloadAll}
          />
        ) : null}
        <PersonalInfoCard patient={patient} guardians={guardians} lastAssessment={lastAssessment} reloadAll={reloadAll} />
        <VisitCards
          visits={visits}
          upcoming={upcoming}
          earlier={earlierVisits(visits, now)}
          loading={loading}
          reloadAll={reloadAll}
          onOpenSession={onOpenSession}
        />
        <ActivityCard
          activities={record.activities}
          total={record.activityTotal}
          limit={record.activityLimit}
          loading={record.activityLoading}
          loadActivity={loadActivity}
        />
      </Stack>
    </>
  );
}
