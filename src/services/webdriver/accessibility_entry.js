// The computed role and accessible name (label) of Get Computed Role and Get Computed Label, from
// the dom-accessibility-api package: bundled at build time (rolldown, one IIFE) and embedded, so
// that the page script is given it with the two commands and nothing is fetched at run time.
export { computeAccessibleName, getRole } from 'dom-accessibility-api';
