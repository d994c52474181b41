// What the branding and PDF sections' controls do: each shows its new value at once and writes
// its setting straight away. A failed write leaves the control showing the new value while the
// setting keeps the old one; the error reaches the console only.
import { deleteSetting, setSetting } from '../data';
import type { SettingsSectionProps } from './settings-state';

type SetState = SettingsSectionProps['setState'];

function written(what: string, write: Promise<void>): Promise<void> {
  return write.catch((error: unknown) => console.error(`[settings] the ${what} could not be stored:`, error));
}

/** An image is stored as its data URL; a removed one has no row at all, never an empty text. */
function storeImage(key: string, value: string | null): Promise<void> {
  return value ? setSetting(key, value) : deleteSetting(key);
}

export function changeLogo(setState: SetState, value: string | null): Promise<void> {
  setState({ logo: value || null });
  return written('logo', storeImage('clinic_logo', value));
}

export function changeSignature(setState: SetState, value: string | null): Promise<void> {
  setState({ signature: value || null });
  return written('signature', storeImage('doctor_signature', value));
}

export function changeLogoSize(setState: SetState, size: number): Promise<void> {
  setState({ logoSize: size });
  return written('logo width', setSetting('clinic_logo_size', String(size)));
}

export function selectPdfLayout(setState: SetState, layout: 'top' | 'centered'): Promise<void> {
  setState({ pdfLayout: layout });
  return written('page layout', setSetting('pdf_layout', layout));
}

export function toggleBarcode(setState: SetState, on: boolean): Promise<void> {
  setState({ showBarcode: on });
  return written('barcode switch', setSetting('pdf_show_barcode', on ? 'true' : 'false'));
}
