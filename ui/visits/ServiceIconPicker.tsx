// The icon and colour of a service, picked from the two fixed sets. It holds no state: the marked
// choice is what the owner passes, and a click only reports the identifier (also the one already
// marked). An identifier outside its set marks nothing.
import { Input, UnstyledButton } from '@mantine/core';
import classes from './ServiceIconPicker.module.css';
import { SERVICE_ICON_GLYPHS } from './serviceIconGlyphs';
import { SERVICE_COLOR_IDS, SERVICE_COLORS, SERVICE_ICONS } from './serviceIcons';

export interface ServiceIconPickerProps {
  icon: string;
  color: string;
  onIconChange: (icon: string) => void;
  onColorChange: (color: string) => void;
  iconLabel: string;
  colorLabel: string;
}

const BRAND = '#0f6cbd';
const NEUTRAL_STROKE = '#d1d1d1';
const NEUTRAL_GLYPH = '#616161';
const DARK_TEXT = '#242424';

export function ServiceIconPicker({ icon, color, onIconChange, onColorChange, iconLabel, colorLabel }: ServiceIconPickerProps) {
  return (
    <>
      <Input.Wrapper label={iconLabel} data-testid="service-icon-picker-icons">
        <div style={{ display: 'flex', flexWrap: 'wrap', gap: 8 }}>
          {SERVICE_ICONS.map((id) => {
            const chosen = id === icon;
            const Glyph = SERVICE_ICON_GLYPHS[id];
            return (
              <UnstyledButton
                key={id}
                aria-label={id}
                aria-pressed={chosen}
                data-testid={`service-icon-${id}`}
                onClick={() => onIconChange(id)}
                className={classes.icon}
                style={{
                  width: 36,
                  height: 36,
                  display: 'inline-flex',
                  alignItems: 'center',
                  justifyContent: 'center',
                  borderRadius: 4,
                  border: chosen ? `2px solid ${BRAND}` : `1px solid ${NEUTRAL_STROKE}`,
                  color: chosen ? BRAND : NEUTRAL_GLYPH,
                }}
              >
                <Glyph size={18} />
              </UnstyledButton>
            );
          })}
        </div>
      </Input.Wrapper>
      <Input.Wrapper label={colorLabel} data-testid="service-icon-picker-colors">
        <div style={{ display: 'flex', flexWrap: 'wrap', gap: 8 }}>
          {SERVICE_COLOR_IDS.map((id) => {
            const chosen = id === color;
            return (
              <UnstyledButton
                key={id}
                aria-label={id}
                aria-pressed={chosen}
                data-testid={`service-color-${id}`}
                onClick={() => onColorChange(id)}
                style={{
                  width: 28,
                  height: 28,
                  borderRadius: '50%',
                  background: SERVICE_COLORS[id].fg,
                  border: `2px solid ${chosen ? DARK_TEXT : 'transparent'}`,
                }}
              />
            );
          })}
        </div>
      </Input.Wrapper>
    </>
  );
}
