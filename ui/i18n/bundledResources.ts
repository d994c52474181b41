import en from './resources/en.json';
import sq from './resources/sq.json';

/** The Albanian resource: the same groups and keys as the English one, in the same order. */
export const RESOURCE_SQ = sq;

/** The English resource, also the fallback for a key that the current language lacks. */
export const RESOURCE_EN = en;
