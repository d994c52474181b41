/** The tag a catalogue entry of these capture kinds carries in lists; plain services carry none. */
export const SERVICE_KIND_TAGS: Readonly<Record<string, string>> = {
  consultation: 'settings.services.consultationTag',
  pediatric: 'settings.services.pediatricTag',
};
