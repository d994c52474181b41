// The outline glyph of each service icon, drawn like the shell's icons: a 24-unit square in the
// current text colour.
import type { ComponentType } from 'react';
import { Icon, SparkleIcon, type IconProps } from '../widgets/icons';
import type { ServiceIconId } from './serviceIcons';

const StethoscopeGlyph = (p: IconProps) => (
  <Icon {...p}>
    <path d="M5 3v5a4 4 0 0 0 8 0V3" />
    <path d="M9 12v2.5a4.5 4.5 0 0 0 9 0V13" />
    <circle cx="18" cy="11" r="2" />
  </Icon>
);

const SyringeGlyph = (p: IconProps) => (
  <Icon {...p}>
    <path d="M18 2l4 4M20 4l-4 4M13 5l6 6" />
    <path d="M17 9l-9 9H6v-2l9-9" />
    <path d="M6 18l-3 3M9.5 12.5l2 2" />
  </Icon>
);

const PillGlyph = (p: IconProps) => (
  <Icon {...p}>
    <g transform="rotate(-45 12 12)">
      <rect x="3" y="8.5" width="18" height="7" rx="3.5" />
      <path d="M12 8.5v7" />
    </g>
  </Icon>
);

const HeartPulseGlyph = (p: IconProps) => (
  <Icon {...p}>
    <path d="M12 20.5C7 17 3 13.5 3 9a4.5 4.5 0 0 1 9-1 4.5 4.5 0 0 1 9 1c0 4.5-4 8-9 11.5z" />
    <path d="M3.5 12H8l1.5-2.5 3 5 1.5-2.5h6.5" />
  </Icon>
);

const DropGlyph = (p: IconProps) => (
  <Icon {...p}>
    <path d="M12 3c3.5 4.5 6 8 6 11a6 6 0 0 1-12 0c0-3 2.5-6.5 6-11z" />
  </Icon>
);

const BrainGlyph = (p: IconProps) => (
  <Icon {...p}>
    <path d="M12 5a3 3 0 0 0-5.5-1.5A3 3 0 0 0 4 8a3 3 0 0 0 0 5 3 3 0 0 0 2 4.5A3 3 0 0 0 12 19z" />
    <path d="M12 5a3 3 0 0 1 5.5-1.5A3 3 0 0 1 20 8a3 3 0 0 1 0 5 3 3 0 0 1-2 4.5A3 3 0 0 1 12 19z" />
    <path d="M12 5v14M8 9.5a2 2 0 0 1 2 2M16 9.5a2 2 0 0 0-2 2" />
  </Icon>
);

const ClipboardPulseGlyph = (p: IconProps) => (
  <Icon {...p}>
    <rect x="5" y="4" width="14" height="17" rx="2" />
    <rect x="9" y="2.5" width="6" height="3" rx="1" />
    <path d="M8 13h2l1.5-3 2 5 1.5-2h1" />
  </Icon>
);

const EyeGlyph = (p: IconProps) => (
  <Icon {...p}>
    <path d="M2 12s3.5-6.5 10-6.5S22 12 22 12s-3.5 6.5-10 6.5S2 12 2 12z" />
    <circle cx="12" cy="12" r="3" />
  </Icon>
);

const ScanGlyph = (p: IconProps) => (
  <Icon {...p}>
    <circle cx="12" cy="12" r="9" />
    <path d="M15.9 9.75v10.36M15.9 14.25l-8.98 5.18M12 16.5l-8.97-5.18M8.1 14.25V3.89M8.1 9.75l8.98-5.18M12 7.5l8.97 5.18" />
  </Icon>
);

const MoleculeGlyph = (p: IconProps) => (
  <Icon {...p}>
    <circle cx="6" cy="7" r="2.5" />
    <circle cx="18" cy="7" r="2.5" />
    <circle cx="12" cy="17.5" r="2.5" />
    <path d="M8.5 7h7M7.24 9.17l3.52 6.16M16.76 9.17l-3.52 6.16" />
  </Icon>
);

const ShieldGlyph = (p: IconProps) => (
  <Icon {...p}>
    <path d="M12 3l7 3v5c0 4.5-3 8.5-7 10-4-1.5-7-5.5-7-10V6z" />
  </Icon>
);

const ScalesGlyph = (p: IconProps) => (
  <Icon {...p}>
    <path d="M12 4v16M8 20h8M5 7h14" />
    <path d="M2 13l3-6 3 6M2 13a3 3 0 0 0 6 0" />
    <path d="M16 13l3-6 3 6M16 13a3 3 0 0 0 6 0" />
  </Icon>
);

const StarGlyph = (p: IconProps) => (
  <Icon {...p}>
    <path d="M12 3.3l2.35 6.26 6.69.3-5.24 4.18 1.78 6.45L12 16.8l-5.58 3.69 1.78-6.45-5.24-4.18 6.69-.3z" />
  </Icon>
);

const ShapesGlyph = (p: IconProps) => (
  <Icon {...p}>
    <path d="M10 14.92A6 6 0 1 1 14.92 10" />
    <rect x="10" y="10" width="10" height="10" rx="2" />
  </Icon>
);

const HexagonGlyph = (p: IconProps) => (
  <Icon {...p}>
    <path d="M12 3l7.79 4.5v9L12 21l-7.79-4.5v-9z" />
  </Icon>
);

const DiamondGlyph = (p: IconProps) => (
  <Icon {...p}>
    <rect x="6" y="6" width="12" height="12" rx="2" transform="rotate(45 12 12)" />
  </Icon>
);

const WandGlyph = (p: IconProps) => (
  <Icon {...p}>
    <path d="M4 20l10-10M12.5 8.5l3 3" />
    <path d="M18 3v3M16.5 4.5h3M20 10v2M19 11h2M9 4v2M8 5h2" />
  </Icon>
);

const TargetGlyph = (p: IconProps) => (
  <Icon {...p}>
    <circle cx="12" cy="12" r="9" />
    <circle cx="12" cy="12" r="5.5" />
    <circle cx="12" cy="12" r="1.5" fill="currentColor" />
  </Icon>
);

const LayerGlyph = (p: IconProps) => (
  <Icon {...p}>
    <path d="M12 3l9 5-9 5-9-5z" />
    <path d="M3 12l9 5 9-5M3 16l9 5 9-5" />
  </Icon>
);

export const SERVICE_ICON_GLYPHS: Record<ServiceIconId, ComponentType<IconProps>> = {
  stethoscope: StethoscopeGlyph,
  syringe: SyringeGlyph,
  pill: PillGlyph,
  heartPulse: HeartPulseGlyph,
  drop: DropGlyph,
  brain: BrainGlyph,
  clipboardPulse: ClipboardPulseGlyph,
  eye: EyeGlyph,
  scan: ScanGlyph,
  molecule: MoleculeGlyph,
  shield: ShieldGlyph,
  scales: ScalesGlyph,
  star: StarGlyph,
  sparkle: SparkleIcon,
  shapes: ShapesGlyph,
  hexagon: HexagonGlyph,
  diamond: DiamondGlyph,
  wand: WandGlyph,
  target: TargetGlyph,
  layer: LayerGlyph,
};
