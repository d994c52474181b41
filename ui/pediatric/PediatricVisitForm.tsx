// Stand-in until the pediatric visit form is built: names the panel so the capture form can be
// shown working with a pediatric item.
import type { PediatricValue } from './pediatricValue';

export interface PediatricVisitFormProps {
  value: PediatricValue;
  onChange: (value: PediatricValue) => void;
  disabled: boolean;
  patientId?: number;
}

export function PediatricVisitForm(_props: PediatricVisitFormProps) {
  return <div data-testid="stand-in-pediatric-visit-form">PediatricVisitForm</div>;
}
