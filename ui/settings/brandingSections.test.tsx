// @vitest-environment jsdom
import { act, cleanup, fireEvent, screen, within } from '@testing-library/react';
import { afterEach, beforeEach, describe, expect, it, vi } from 'vitest';
import type { ClinicBranding } from '../documents/ClinicBranding';
import { i18n } from '../i18n';
import { renderInTheme } from '../shell/testing/render';
import { changeLogo, changeSignature } from './brandingChanges';
import { BrandingSection } from './BrandingSection';
import { PdfSection } from './PdfSection';
import type { SettingsScreenState, SettingsStateChange } from './settingsState';
import { useSettingsScreenState } from './useSettingsScreenState';

const store = vi.hoisted(() => ({
  writes: [] as Array<[string, string | null]>,
  fail: false,
  stored: {} as Partial<SettingsScreenState>,
  previews: [] as ClinicBranding[],
}));
vi.mock('../data', () => ({
  setSetting: async (key: string, value: string) => {
    store.writes.push([key, value]);
    if (store.fail) throw 'database is locked';
  },
  deleteSetting: async (key: string) => {
    store.writes.push([key, null]);
    if (store.fail) throw 'database is locked';
  },
}));
// The screen's record as loaded: the fields each test gives.
vi.mock('./loadSettings', () => ({
  loadSettingsScreenState: async (apply: (change: Partial<SettingsScreenState>) => void) => apply(store.stored),
}));
vi.mock('../documents/VisitPdfPreview', () => ({
  VisitPdfPreview: ({ clinic }: { clinic: ClinicBranding }) => {
    store.previews.push(clinic);
    return <div data-testid="preview" />;
  },
}));

const NOT_SAVED = 'Failed to save changes. Please try again.';

let consoleError: ReturnType<typeof vi.spyOn>;
let alerts: string[];
beforeEach(async () => {
  store.writes = [];
  store.fail = false;
  store.previews = [];
  consoleError = vi.spyOn(console, 'error').mockImplementation(() => undefined);
  alerts = [];
  vi.spyOn(window, 'alert').mockImplementation((message?: unknown) => void alerts.push(String(message)));
  await i18n.changeLanguage('en');
});
afterEach(() => {
  cleanup();
  vi.restoreAllMocks();
});

/** The shown screen's own way to change its record. */
let setStateOfScreen: (change: SettingsStateChange) => void;

async function show(section: typeof BrandingSection, stored: Partial<SettingsScreenState>) {
  store.stored = stored;
  const Section = section;
  function Screen() {
    const [state, setState] = useSettingsScreenState();
    setStateOfScreen = setState;
    return <Section state={state} setState={setState} />;
  }
  renderInTheme(<Screen />);
  await act(async () => undefined);
}

const settle = () => act(async () => undefined);
const lastPreview = () => store.previews.at(-1)!;
const field = (id: string) => within(screen.getByTestId(id));

describe('the branding section', () => {
  it('shows both image fields and the preview, and no width slider without a logo', async () => {
    await show(BrandingSection, { clinicName: 'Typed, not saved' });
    expect(field('branding-logo-field').getByText('Clinic Logo')).toBeTruthy();
    expect(field('branding-signature-field').getByText('Doctor Signature / Stamp')).toBeTruthy();
    expect(screen.queryByTestId('branding-logo-size')).toBeNull();
    expect(lastPreview()).toMatchObject({ clinicName: 'Typed, not saved', logo: null, logoSize: 96 });
  });

  it('writes every step of the width slider, labelled with the width in points', async () => {
    await show(BrandingSection, { logo: 'data:image/png;base64,AAAA' });
    expect(screen.getByTestId('branding-logo-size').textContent).toContain('Logo width — 96 pt');
    const thumb = screen.getByRole('slider');
    fireEvent.keyDown(thumb, { key: 'ArrowRight' });
    fireEvent.keyDown(thumb, { key: 'ArrowRight' });
    await settle();
    expect(store.writes).toEqual([
      ['clinic_logo_size', '100'],
      ['clinic_logo_size', '104'],
    ]);
    expect(screen.getByTestId('branding-logo-size').textContent).toContain('Logo width — 104 pt');
    expect(lastPreview()).toMatchObject({ logo: 'data:image/png;base64,AAAA', logoSize: 104 });
    // The slider runs from 48 to 260.
    fireEvent.keyDown(thumb, { key: 'End' });
    fireEvent.keyDown(thumb, { key: 'Home' });
    await settle();
    expect(store.writes.slice(2)).toEqual([
      ['clinic_logo_size', '260'],
      ['clinic_logo_size', '48'],
    ]);
  });

  it('removes the logo by deleting its row, keeping the width for a later logo', async () => {
    await show(BrandingSection, { logo: 'data:image/png;base64,AAAA', logoSize: 120 });
    fireEvent.click(field('branding-logo-field').getByTestId('image-field-remove'));
    await settle();
    expect(store.writes).toEqual([['clinic_logo', null]]);
    expect(screen.queryByTestId('branding-logo-size')).toBeNull();
    expect(lastPreview()).toMatchObject({ logo: null, logoSize: 120 });
  });

  it('removes the signature by deleting its row', async () => {
    await show(BrandingSection, { signature: 'data:image/png;base64,BBBB' });
    fireEvent.click(field('branding-signature-field').getByTestId('image-field-remove'));
    await settle();
    expect(store.writes).toEqual([['doctor_signature', null]]);
    expect(lastPreview()).toMatchObject({ signature: null });
  });

  it('never stores an empty image: an empty value deletes the row like none', async () => {
    const changes: unknown[] = [];
    await changeLogo((change) => changes.push(change), '', null);
    await changeSignature((change) => changes.push(change), 'data:image/png;base64,CCCC', null);
    expect(store.writes).toEqual([
      ['clinic_logo', null],
      ['doctor_signature', 'data:image/png;base64,CCCC'],
    ]);
    expect(changes).toEqual([{ logo: null }, { signature: 'data:image/png;base64,CCCC' }]);
  });

  it('shows the stored width again after a failed write, and tells a run of failed steps once', async () => {
    store.fail = true;
    await show(BrandingSection, { logo: 'data:image/png;base64,AAAA' });
    fireEvent.keyDown(screen.getByRole('slider'), { key: 'ArrowLeft' });
    await settle();
    expect(screen.getByTestId('branding-logo-size').textContent).toContain('Logo width — 96 pt');
    expect(consoleError).toHaveBeenCalledWith(expect.stringContaining('logo width'), 'database is locked');
    fireEvent.keyDown(screen.getByRole('slider'), { key: 'ArrowLeft' });
    await settle();
    expect(alerts).toEqual([NOT_SAVED]);
    // A stored step ends the run: the next failure is told again.
    store.fail = false;
    fireEvent.keyDown(screen.getByRole('slider'), { key: 'ArrowLeft' });
    await settle();
    store.fail = true;
    fireEvent.keyDown(screen.getByRole('slider'), { key: 'ArrowLeft' });
    await settle();
    expect(alerts).toEqual([NOT_SAVED, NOT_SAVED]);
    // Each failed step went back to the width stored before it.
    expect(store.writes.map(([, value]) => value)).toEqual(['92', '92', '92', '88']);
    expect(screen.getByTestId('branding-logo-size').textContent).toContain('Logo width — 92 pt');
  });

  it.each([
    ['removed', undefined, null],
    ['replaced', 'data:image/png;base64,BBBB', 'data:image/png;base64,BBBB'],
  ])('tells a logo that could not be %s and shows the stored one again, with Remove to press', async (_, picked, written) => {
    store.fail = true;
    await show(BrandingSection, { logo: 'data:image/png;base64,AAAA' });
    if (picked) await act(() => changeLogo(setStateOfScreen, picked, 'data:image/png;base64,AAAA'));
    else fireEvent.click(field('branding-logo-field').getByTestId('image-field-remove'));
    await settle();
    expect(store.writes).toEqual([['clinic_logo', written]]);
    expect(alerts).toEqual([NOT_SAVED]);
    expect(lastPreview()).toMatchObject({ logo: 'data:image/png;base64,AAAA' });
    expect(field('branding-logo-field').getByTestId('image-field-remove')).toBeTruthy();
  });
});

describe('the PDF section', () => {
  it('writes the layout at once on a click, and the preview shows it', async () => {
    await show(PdfSection, { clinicName: 'Unsaved Clinic' });
    expect(screen.getByTestId('pdf-layout-top').getAttribute('aria-pressed')).toBe('true');
    fireEvent.click(screen.getByTestId('pdf-layout-centered'));
    await settle();
    expect(store.writes).toEqual([['pdf_layout', 'centered']]);
    expect(screen.getByTestId('pdf-layout-centered').getAttribute('aria-pressed')).toBe('true');
    expect(lastPreview()).toMatchObject({ pdfLayout: 'centered', clinicName: 'Unsaved Clinic' });
    fireEvent.click(screen.getByTestId('pdf-layout-top'));
    await settle();
    expect(store.writes.at(-1)).toEqual(['pdf_layout', 'top']);
  });

  it.each([
    ['the layout', () => screen.getByTestId('pdf-layout-centered'), ['pdf_layout', 'centered'], { pdfLayout: 'top' }],
    ['the barcode switch', () => screen.getByRole('switch'), ['pdf_show_barcode', 'true'], { showBarcode: false }],
  ])('tells that %s could not be stored, and shows the stored choice again', async (_, control, write, shown) => {
    store.fail = true;
    await show(PdfSection, {});
    fireEvent.click(control());
    await settle();
    expect(store.writes).toEqual([write]);
    expect(alerts).toEqual([NOT_SAVED]);
    expect(lastPreview()).toMatchObject(shown);
  });

  it('writes the barcode switch as "true" or "false"', async () => {
    await show(PdfSection, {});
    const toggle = screen.getByRole('switch') as HTMLInputElement;
    fireEvent.click(toggle);
    await settle();
    expect(toggle.checked).toBe(true);
    expect(lastPreview()).toMatchObject({ showBarcode: true });
    fireEvent.click(toggle);
    await settle();
    expect(store.writes).toEqual([
      ['pdf_show_barcode', 'true'],
      ['pdf_show_barcode', 'false'],
    ]);
  });
});
