import { describe, expect, it } from 'vitest';
import { clinicBrandingFromSettings } from './ClinicBranding';

describe('the branding of the settings', () => {
  it('takes every text, the images when set, and the layout', () => {
    expect(
      clinicBrandingFromSettings({
        clinic_name: 'Drita',
        doctor_name: 'Arben Krasniqi',
        doctor_title: 'Dr.',
        address: 'Rr. 1',
        city: 'Tirana',
        phone: '044',
        email: 'a@b.al',
        clinic_logo: 'data:image/png;base64,AA',
        doctor_signature: '',
        clinic_logo_size: '64',
        pdf_layout: 'centered',
        show_barcode: 'true',
      }),
    ).toEqual({
      clinicName: 'Drita',
      doctorName: 'Arben Krasniqi',
      doctorTitle: 'Dr.',
      address: 'Rr. 1',
      city: 'Tirana',
      phone: '044',
      email: 'a@b.al',
      logo: 'data:image/png;base64,AA',
      signature: null,
      logoSize: 64,
      pdfLayout: 'centered',
    });
  });

  it.each([
    [{}, undefined, 'top'],
    [{ clinic_logo_size: '', pdf_layout: 'top' }, undefined, 'top'],
    [{ clinic_logo_size: 'large', pdf_layout: 'middle' }, undefined, 'top'],
    [{ clinic_logo_size: '40.5' }, 40.5, 'top'],
  ])('of %j has the logo size %s and the layout %s', (settings, logoSize, pdfLayout) => {
    const branding = clinicBrandingFromSettings(settings);
    expect([branding.logoSize, branding.pdfLayout]).toEqual([logoSize, pdfLayout]);
    expect(branding.clinicName).toBe('');
  });
});
