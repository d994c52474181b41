/** The brand colour of the About screen's icons and the maker's sender label. */
export const BRAND_COLOR = 'var(--mantine-primary-color-filled)';
