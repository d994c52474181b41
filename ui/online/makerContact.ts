// The maker's contact e-mail address and web addresses shown on the About screen. Placeholders
// under the reserved .example domain until the maker supplies the real ones.
export const MAKER_EMAIL = 'support@tolmark.example';
export const MAKER_SITE = 'https://tolmark.example';
export const CLOUD_EDITION_SITE = 'https://pravena.example';
