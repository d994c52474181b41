/** The product name: never translated, and the default value of `{{appName}}` in every text. */
export const APP_NAME = 'Sanvelora';
