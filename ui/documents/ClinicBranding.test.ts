import { describe, expect, it, vi } from 'vitest';
import { clinicBrandingFromSettings, contactParts, loadClinicBranding, logoWidth } from './ClinicBranding';

const settingsRead = vi.hoisted(() => ({ count: 0 }));
vi.mock('../data', async (original) => ({
  ...(await original<typeof import('../data')>()),
  getAllSettings: async () => {
    settingsRead.count++;
    return { clinic_name: 'Drita', city: 'Tirana', phone: '044', pdf_layout: 'centered', pdf_show_barcode: 'true' };
  },
}));

describe('the clinic branding', () => {
  it('is read with one settings call per document, nothing kept', async () => {
    expect(await loadClinicBranding()).toEqual({
      clinicName: 'Drita',
      city: 'Tirana',
      phone: '044',
      logo: null,
      signature: null,
      pdfLayout: 'centered',
      showBarcode: true,
    });
    await loadClinicBranding();
    expect(settingsRead.count).toBe(2);
  });

  it.each([
    [undefined, undefined, 96],
    ['', undefined, 96],
    ['0', 0, 96],
    ['abc', undefined, 96],
    ['120', 120, 120],
  ])('with the logo size %j has size %s and draws the logo %i wide', (size, logoSize, width) => {
    const branding = clinicBrandingFromSettings(size === undefined ? {} : { clinic_logo_size: size });
    expect(branding.logoSize).toBe(logoSize);
    expect(logoWidth(branding)).toBe(width);
  });

  it.each([
    [{}, 'top', false],
    [{ pdf_layout: 'top', pdf_show_barcode: 'false' }, 'top', false],
    [{ pdf_layout: 'Centered', pdf_show_barcode: 'TRUE' }, 'top', false],
    [{ pdf_layout: 'centered ', pdf_show_barcode: '1' }, 'top', false],
    [{ pdf_layout: 'centered', pdf_show_barcode: 'true' }, 'centered', true],
  ])('of %j has the layout %s and the barcode %s', (settings, layout, barcode) => {
    const branding = clinicBrandingFromSettings(settings);
    expect([branding.pdfLayout, branding.showBarcode]).toEqual([layout, barcode]);
  });

  it('keeps texts as stored and lists the contact parts present, in order', () => {
    const branding = clinicBrandingFromSettings({ email: 'a@b.al', phone: '', city: 'Durrës', address: '  ' });
    expect(branding).toMatchObject({ email: 'a@b.al', phone: '', city: 'Durrës', address: '  ' });
    expect(branding.clinicName).toBeUndefined();
    expect(contactParts(branding)).toEqual(['  ', 'Durrës', 'a@b.al']);
  });
});
