import { i18n } from './i18n';

/**
 * Makes `code` the window's current language; every component that takes its texts through
 * `useTranslation` is drawn again in it. The code is applied unchanged: a code other than "sq" and
 * "en" shows the English texts. Storing the choice (the setting `language`) is the caller's step,
 * taken once this has completed.
 */
export async function changeLanguage(code: string): Promise<void> {
  await i18n.changeLanguage(code);
}

/**
 * Applies a stored language when a window starts (or after a backup import): switches only when
 * the stored value is not empty and differs from the current language. Answers whether it did.
 */
export async function applyStoredLanguage(stored: string | null | undefined): Promise<boolean> {
  if (!stored || stored === i18n.language) return false;
  await changeLanguage(stored);
  return true;
}
