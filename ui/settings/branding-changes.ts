// What the branding and PDF sections' controls do: each shows its new value at once and writes
// its setting straight away. A failed write is told, and the control keeps showing the new value
// while the setting keeps the old one until a later write of it succeeds. An image goes back to
// the one shown before instead: after a failed removal there would be no Remove left to press.
import { deleteSetting, setSetting } from '../data';
import { tellWriteFailed, type BackgroundWrite } from '../shell/tell-user';
import type { SettingsSectionProps } from './settings-state';

type SetState = SettingsSectionProps['setState'];

const NOT_SAVED = 'patientDetail.messages.saveError';

function written(what: string, write: Promise<void>): Promise<void> {
  return write.catch((error: unknown) => tellWriteFailed(`settings: ${what}`, NOT_SAVED, error));
}

/** An image is stored as its data URL; a removed one has no row at all, never an empty text. A
 *  failed write puts back the image shown before, unless another change came since. */
async function storeImage(
  setState: SetState,
  field: 'logo' | 'signature',
  key: string,
  value: string | null,
  previous: string | null,
): Promise<void> {
  const shown = value || null;
  setState({ [field]: shown });
  try {
    await (value ? setSetting(key, value) : deleteSetting(key));
  } catch (error) {
    setState((current) => (current[field] === shown ? { [field]: previous } : {}));
    tellWriteFailed(`settings: ${field}`, NOT_SAVED, error);
  }
}

export function changeLogo(setState: SetState, value: string | null, previous: string | null): Promise<void> {
  return storeImage(setState, 'logo', 'clinic_logo', value, previous);
}

export function changeSignature(setState: SetState, value: string | null, previous: string | null): Promise<void> {
  return storeImage(setState, 'signature', 'doctor_signature', value, previous);
}

/** The slider writes every step it passes, so a run of failed steps is told once. */
export function changeLogoSize(setState: SetState, size: number, widthWrite: BackgroundWrite): Promise<void> {
  setState({ logoSize: size });
  return setSetting('clinic_logo_size', String(size)).then(
    () => widthWrite.succeeded(),
    (error: unknown) => widthWrite.failed(error),
  );
}

export function selectPdfLayout(setState: SetState, layout: 'top' | 'centered'): Promise<void> {
  setState({ pdfLayout: layout });
  return written('page layout', setSetting('pdf_layout', layout));
}

export function toggleBarcode(setState: SetState, on: boolean): Promise<void> {
  setState({ showBarcode: on });
  return written('barcode switch', setSetting('pdf_show_barcode', on ? 'true' : 'false'));
}
