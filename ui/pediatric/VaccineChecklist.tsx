// The doses of the schedule as check boxes, one row per vaccine. A dose recorded in an earlier
// visit is ticked and locked; one ticked in this visit is in the value's list of doses given.
// Entries of the list that match no dose of the schedule are not shown and are kept as they are.
import { Checkbox, Group, Input, Text } from '@mantine/core';
import { useTranslation } from '../i18n';
import { groupVaccineSchedule } from './groupVaccineSchedule';
import type { VaccineGiven } from '../formValues/pediatricValue';
import classes from './VaccineChecklist.module.css';
import type { PediatricChecklist } from './usePediatricChecklist';
import { isDoseEntry, vaccineDoseKey } from './vaccineDoseKey';

export interface VaccineChecklistProps {
  checklist: PediatricChecklist;
  vaccinesGiven: readonly VaccineGiven[];
  onChange: (vaccinesGiven: VaccineGiven[]) => void;
  disabled: boolean;
}

export function VaccineChecklist({ checklist, vaccinesGiven, onChange, disabled }: VaccineChecklistProps) {
  const { t } = useTranslation();
  const selected = new Set(vaccinesGiven.filter(isDoseEntry).map((e) => vaccineDoseKey(e.vaccineName, e.doseNumber)));

  const toggle = (vaccineName: string, doseNumber: number, ticked: boolean) =>
    onChange(
      ticked
        ? [...vaccinesGiven, { vaccineName, doseNumber }]
        : vaccinesGiven.filter((e) => !(isDoseEntry(e) && e.vaccineName === vaccineName && e.doseNumber === doseNumber)),
    );

  return (
    <Input.Wrapper label={t('pediatric.vaccinesGiven.title')} description={t('pediatric.vaccinesGiven.hint')} data-testid="vaccines-given">
      <div className={classes.checklist}>
        <div className={classes.grid}>
          {groupVaccineSchedule(checklist.schedule).map((group) => (
            <div key={group.vaccineName} className={classes.group} data-testid="vaccine-group" data-vaccine={group.vaccineName}>
              <Text fz={14} data-testid="vaccine-group-name">
                {group.vaccineName}
              </Text>
              <Group gap={12}>
                {group.doses.map((dose) => {
                  const key = vaccineDoseKey(dose.vaccineName, dose.doseNumber);
                  const recorded = checklist.recorded.has(key);
                  return (
                    <Checkbox
                      key={dose.id}
                      className={classes.dose}
                      label={t('pediatric.vaccinations.doseLabel', { count: dose.doseNumber })}
                      checked={recorded || selected.has(key)}
                      disabled={recorded || disabled}
                      onChange={(event) => {
                        if (!recorded && !disabled) toggle(dose.vaccineName, dose.doseNumber, event.currentTarget.checked);
                      }}
                      data-testid="vaccine-dose"
                      data-dose={dose.doseNumber}
                    />
                  );
                })}
              </Group>
            </div>
          ))}
        </div>
      </div>
    </Input.Wrapper>
  );
}
