// A service's icon in its colour: a square tile with 4 px corners filled with the colour's
// background, the glyph centred in the colour's foreground at 0.55 of the tile. It states the
// icon and colour it draws, after the fall-back to the defaults.
import { SERVICE_ICON_GLYPHS } from './serviceIconGlyphs';
import { SERVICE_COLORS, serviceColorOf, serviceIconOf } from './serviceIcons';

export interface ServiceIconTileProps {
  icon: string | null | undefined;
  color: string | null | undefined;
  size?: number;
}

/** 0.55 of the tile, to the hundredth of a pixel (28 gives 15.4, not 15.400000000000002). */
function glyphSize(size: number): number {
  return Math.round(size * 55) / 100;
}

export function ServiceIconTile({ icon, color, size = 32 }: ServiceIconTileProps) {
  const iconId = serviceIconOf(icon);
  const colorId = serviceColorOf(color);
  const { bg, fg } = SERVICE_COLORS[colorId];
  const Glyph = SERVICE_ICON_GLYPHS[iconId];
  return (
    <span
      data-testid="service-icon-tile"
      data-icon={iconId}
      data-color={colorId}
      style={{
        display: 'inline-flex',
        alignItems: 'center',
        justifyContent: 'center',
        width: size,
        height: size,
        borderRadius: 4,
        background: bg,
        color: fg,
        flexShrink: 0,
      }}
    >
      <Glyph size={glyphSize(size)} />
    </span>
  );
}
