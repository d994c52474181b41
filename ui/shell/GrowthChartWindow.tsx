import { Box, Center, Loader, Text, Title } from '@mantine/core';
import { useEffect, useState } from 'react';
import { getPatientById, getPatientGrowthMeasurements, initDatabase, type GrowthMeasurement, type Patient } from '../data';
import { useTranslation } from '../i18n';
import { GrowthChartPanel } from '../pediatric/GrowthChartPanel';

/**
 * A growth-chart window's root. It keeps the translation set-up's starting language (Albanian):
 * the stored language is not read here. Without a valid patient id it shows its spinner and
 * makes no query. The patient's measurements are read together with the patient, so that the
 * charts can be drawn as soon as both are in.
 */
export function GrowthChartWindow({ patientId }: { patientId: number | null }) {
  const { t, i18n } = useTranslation();
  const [patient, setPatient] = useState<Patient | null>(null);
  const [measurements, setMeasurements] = useState<GrowthMeasurement[] | null>(null);

  useEffect(() => {
    if (patientId === null) return;
    let current = true;
    const ready = initDatabase();
    ready
      .then(() => getPatientById(patientId))
      .then((found) => {
        if (!current) return;
        setPatient(found ?? null);
        if (found) document.title = `${t('pediatric.chart.title')} — ${found.firstName} ${found.lastName}`;
      })
      .catch((error: unknown) => {
        console.error('[growth-chart] could not load the patient:', error);
      });
    ready
      .then(() => getPatientGrowthMeasurements(patientId))
      .then(
        (found) => {
          if (current) setMeasurements(found);
        },
        (error: unknown) => console.error('[growth-chart] could not load the measurements:', error),
      );
    return () => {
      current = false;
    };
  }, [patientId, t, i18n.language]);

  if (!patient) {
    return (
      <Center h="100vh">
        <Loader data-testid="growth-chart-loading" />
      </Center>
    );
  }
  return (
    <Box p="xl" mih="100vh">
      <Title order={1} fz={28} fw={700} lh="36px" mb={4}>
        {t('pediatric.chart.title')}
      </Title>
      <Text fz={14} lh="20px" c="dimmed" mb={16}>
        {patient.firstName} {patient.lastName}
      </Text>
      <GrowthChartPanel patientId={patient.id} dateOfBirth={patient.dateOfBirth} gender={patient.gender} measurements={measurements} />
    </Box>
  );
}
