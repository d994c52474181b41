// @vitest-environment jsdom
// The consultation form on a fake data store: the vital-sign filters, one report of the whole
// value per edit and the disabled form.
import { act, cleanup, fireEvent, screen, waitFor } from '@testing-library/react';
import { useState } from 'react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { ConsultationForm } from './ConsultationForm';
import { EMPTY_CONSULTATION_VALUE, type ConsultationValue } from '../formValues/consultationValue';
import { insertAtOnce, press, typeText } from './testing/keyboard';
import { VITAL_SIGNS, filterVitalSign } from './vitalSigns';

vi.mock('../data', async () => ({
  CONSULTATION_FIELDS: (await vi.importActual<typeof import('../data')>('../data')).CONSULTATION_FIELDS,
  getTextSuggestions: async (fieldKey: string) =>
    fieldKey === 'consultation.prescriptions' ? [{ term: 'Amoxicillin', weight: 3 }] : [],
  indexFieldText: async () => undefined,
}));

beforeEach(() => i18n.changeLanguage('en'));
afterEach(cleanup);

const sign = (field: string) => VITAL_SIGNS.find((s) => s.field === field)!;

describe('the vital-sign filters', () => {
  it.each([
    ['temperature', '36,6', '36.6'],
    ['temperature', '37.5 °C', '37.5'],
    ['temperature', '36..6', '36..6'],
    ['weight', '7,5 kg', '7.5'],
    ['height', '1,2,3', '1.2.3'],
    ['bp', '120/80', '120/80'],
    ['bp', '120-80', '12080'],
    ['bp', '120//80', '120//80'],
    ['bp', '12,0', '120'],
    ['heartRate', '72 bpm', '72'],
    ['heartRate', 'abc', ''],
    ['spo2', '98.5%', '985'],
    ['spo2', '٩٨', ''],
  ])('%s keeps %j as %j', (field, typed, kept) => {
    expect(filterVitalSign(sign(field), typed)).toBe(kept);
  });
});

const STORED: ConsultationValue = {
  ...EMPTY_CONSULTATION_VALUE,
  subjective: 'Cough',
  objective: 'Rales',
  assessment: 'Bronchitis',
  bp: '120/80',
  temperature: '38',
};

let reports: ConsultationValue[];
function Owner({ disabled = false }: { disabled?: boolean }) {
  const [value, setValue] = useState(STORED);
  return (
    <ConsultationForm
      value={value}
      disabled={disabled}
      onChange={(next) => {
        reports.push(next);
        setValue(next);
      }}
    />
  );
}

function show(disabled = false) {
  reports = [];
  renderInTheme(<Owner disabled={disabled} />);
}
const field = (id: string) => screen.getByTestId(id) as HTMLInputElement | HTMLTextAreaElement;

describe('the consultation form', () => {
  it('filters each vital sign as a whole on every input, a decimal comma becoming a point', () => {
    show();
    const temperature = field('consultation-temperature');
    act(() => temperature.setSelectionRange(2, 2));
    typeText(temperature, ',6');
    expect(temperature.value).toBe('38.6');
    act(() => temperature.setSelectionRange(0, 4));
    insertAtOnce(temperature, '37.5 °C');
    expect(temperature.value).toBe('37.5');
    const heartRate = field('consultation-heartRate');
    typeText(heartRate, 'x7y2');
    expect(heartRate.value).toBe('72');
    expect(reports.map((r) => [r.temperature, r.heartRate])).toEqual([
      ['38.', ''],
      ['38.6', ''],
      ['37.5', ''],
      ['37.5', ''],
      ['37.5', '7'],
      ['37.5', '7'],
      ['37.5', '72'],
    ]);
  });

  it('reports the whole value once per edit, the other eleven fields unchanged', () => {
    show();
    typeText(field('suggest-consultation.plan'), 'R');
    expect(reports).toEqual([{ ...STORED, plan: 'R' }]);
  });

  it('reports an accepted suggestion in Therapy once, with the completed word and a space', async () => {
    show();
    const therapy = field('suggest-consultation.prescriptions') as HTMLTextAreaElement;
    await act(async () => undefined);
    act(() => therapy.focus());
    fireEvent.click(therapy);
    typeText(therapy, 'amox');
    await waitFor(() => expect(therapy.value).toBe('amoxicillin'));
    reports = [];
    press(therapy, 'Tab');
    expect(reports).toEqual([{ ...STORED, prescriptions: 'amoxicillin ' }]);
  });

  it('lays out the vitals, the four note parts, therapy with its key help and recommendations', () => {
    show();
    const labels = [...document.querySelectorAll('label')].map((label) => label.textContent);
    expect(labels).toEqual([
      'Blood Pressure',
      'Heart Rate',
      'Temperature',
      'SpO₂',
      'Weight',
      'Height',
      'Subjective',
      'Objective',
      'Assessment',
      'Plan',
      'Therapy',
      'Recommendations',
    ]);
    expect(screen.getByText('Vitals')).toBeTruthy();
    expect(screen.getByText('↑/↓ to move, Tab or Enter to complete, Esc to dismiss')).toBeTruthy();
    expect((field('suggest-consultation.prescriptions') as HTMLTextAreaElement).rows).toBe(4);
    expect(field('consultation-bp').value).toBe('120/80');
  });

  it('disables every input and text area when disabled', () => {
    show(true);
    const controls = [...document.querySelectorAll('input, textarea')] as HTMLInputElement[];
    expect(controls).toHaveLength(12);
    expect(controls.every((control) => control.disabled)).toBe(true);
  });

  describe('its vital signs in a window too narrow for them', () => {
    /** Boxes laid out as a narrow window does: every box 512 px wide, its content 534 px, or as a
     *  wide one, the content as wide as the box. */
    function laidOut(contentWidth: number) {
      vi.spyOn(HTMLElement.prototype, 'clientWidth', 'get').mockReturnValue(512);
      vi.spyOn(HTMLElement.prototype, 'scrollWidth', 'get').mockReturnValue(contentWidth);
      vi.stubGlobal(
        'ResizeObserver',
        class {
          observe() {}
          disconnect() {}
        },
      );
    }
    afterEach(() => {
      vi.restoreAllMocks();
      vi.unstubAllGlobals();
    });

    it('are a named region a keyboard reaches when the form is final, as they scroll and hold no focusable box', () => {
      laidOut(534);
      show(true);
      const strip = screen.getByTestId('vitals-strip');
      expect(strip.tabIndex).toBe(0);
      expect(screen.getByRole('region', { name: 'Vitals' })).toBe(strip);
    });

    it('take no focus of their own while their boxes take it, nor when they do not scroll', () => {
      laidOut(534);
      show(false);
      expect(screen.getByTestId('vitals-strip').hasAttribute('tabindex')).toBe(false);
      expect(screen.queryByRole('region')).toBeNull();
      cleanup();
      laidOut(512);
      show(true);
      expect(screen.getByTestId('vitals-strip').hasAttribute('tabindex')).toBe(false);
      expect(screen.queryByRole('region')).toBeNull();
    });
  });
});
