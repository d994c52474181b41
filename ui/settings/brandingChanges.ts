// What the branding and PDF sections' controls do: each shows its new value at once and writes
// its setting straight away; a failed write is told and the control shows the stored value again.
import { deleteSetting, setSetting } from '../data';
import type { BackgroundWrite } from '../widgets/tellUser';
import type { SettingsSectionProps } from './settingsState';
import { showThenStore } from './showThenStore';

type SetState = SettingsSectionProps['setState'];

/** An image is stored as its data URL; a removed one has no row at all, never an empty text. */
function storeImage(setState: SetState, field: 'logo' | 'signature', key: string, value: string | null, previous: string | null): Promise<void> {
  const image = {
    name: field,
    show: (shown: string | null) => setState({ [field]: shown }),
    store: (shown: string | null) => (shown ? setSetting(key, shown) : deleteSetting(key)),
  };
  return showThenStore(image, value || null, previous);
}

export function changeLogo(setState: SetState, value: string | null, previous: string | null): Promise<void> {
  return storeImage(setState, 'logo', 'clinic_logo', value, previous);
}

export function changeSignature(setState: SetState, value: string | null, previous: string | null): Promise<void> {
  return storeImage(setState, 'signature', 'doctor_signature', value, previous);
}

/** The slider writes every step it passes, so a run of failed steps is told once; the slider
 *  then goes back to the last width stored. */
export function changeLogoSize(setState: SetState, size: number, previous: number, widthWrite: BackgroundWrite): Promise<void> {
  const slider = {
    name: 'logo width',
    show: (shown: number) => setState({ logoSize: shown }),
    store: (shown: number) => setSetting('clinic_logo_size', String(shown)),
    told: widthWrite,
  };
  return showThenStore(slider, size, previous);
}

type Layout = 'top' | 'centered';

export function selectPdfLayout(setState: SetState, layout: Layout, previous: Layout): Promise<void> {
  const buttons = {
    name: 'page layout',
    show: (shown: Layout) => setState({ pdfLayout: shown }),
    store: (shown: Layout) => setSetting('pdf_layout', shown),
  };
  return showThenStore(buttons, layout, previous);
}

export function toggleBarcode(setState: SetState, on: boolean, previous: boolean): Promise<void> {
  const barcodeSwitch = {
    name: 'barcode switch',
    show: (shown: boolean) => setState({ showBarcode: shown }),
    store: (shown: boolean) => setSetting('pdf_show_barcode', shown ? 'true' : 'false'),
  };
  return showThenStore(barcodeSwitch, on, previous);
}
