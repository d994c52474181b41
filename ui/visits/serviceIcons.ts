// The icons and colours a service of the catalogue is drawn with, stored by identifier in the
// `services` table and copied into each visit's service. An identifier outside its set (the empty
// text, or one written in other letter case) is drawn as the default.

/** The icon identifiers, in the order the picker offers them. */
export const SERVICE_ICONS = [
  'stethoscope',
  'syringe',
  'pill',
  'heartPulse',
  'drop',
  'brain',
  'clipboardPulse',
  'eye',
  'scan',
  'molecule',
  'shield',
  'scales',
  'star',
  'sparkle',
  'shapes',
  'hexagon',
  'diamond',
  'wand',
  'target',
  'layer',
] as const;

export type ServiceIconId = (typeof SERVICE_ICONS)[number];

export interface ServiceColor {
  bg: string;
  fg: string;
}

/** The colour identifiers with their tile background and glyph colour, in the picker's order. */
export const SERVICE_COLORS = {
  gray: { bg: '#f1f5f9', fg: '#475569' },
  blue: { bg: '#eef2ff', fg: '#2563eb' },
  green: { bg: '#ecfdf5', fg: '#059669' },
  purple: { bg: '#f5f3ff', fg: '#7c3aed' },
  red: { bg: '#fef2f2', fg: '#dc2626' },
  orange: { bg: '#fffbeb', fg: '#b45309' },
  teal: { bg: '#f0fdfa', fg: '#0d9488' },
  pink: { bg: '#fdf2f8', fg: '#db2777' },
} as const satisfies Record<string, ServiceColor>;

export type ServiceColorId = keyof typeof SERVICE_COLORS;

export const SERVICE_COLOR_IDS = Object.keys(SERVICE_COLORS) as ServiceColorId[];

export const DEFAULT_SERVICE_ICON: ServiceIconId = 'stethoscope';
export const DEFAULT_SERVICE_COLOR: ServiceColorId = 'gray';

/** The icon drawn for a stored identifier: itself when it is in the set, else the default. */
export function serviceIconOf(icon: string | null | undefined): ServiceIconId {
  return (SERVICE_ICONS as readonly string[]).includes(icon ?? '') ? (icon as ServiceIconId) : DEFAULT_SERVICE_ICON;
}

/** The colour drawn for a stored identifier: itself when it is in the set, else the default.
 *  Only the set's own keys count (never "constructor" or another inherited name). */
export function serviceColorOf(color: string | null | undefined): ServiceColorId {
  return (SERVICE_COLOR_IDS as readonly string[]).includes(color ?? '') ? (color as ServiceColorId) : DEFAULT_SERVICE_COLOR;
}
