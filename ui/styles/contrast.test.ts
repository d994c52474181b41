// The theme's text colours against the backgrounds they are drawn on, by the contrast that
// screen-reader checks and low-vision readers ask of text: 4.5:1 (WCAG AA for body text).
import { DEFAULT_THEME, luminance, mergeMantineTheme } from '@mantine/core';
import { describe, expect, it } from 'vitest';
import { cssVariablesResolver, theme } from './theme';

const merged = mergeMantineTheme(DEFAULT_THEME, theme);
const light = cssVariablesResolver(merged).light;
const white = merged.white;

/** A colour as given, or the palette shade that "var(--mantine-color-NAME-N)" stands for. */
function resolved(colour: string): string {
  const shade = /^var\(--mantine-color-(\w+)-(\d)\)$/.exec(colour);
  return shade ? merged.colors[shade[1]][Number(shade[2])] : colour;
}

function contrast(a: string, b: string): number {
  const [lighter, darker] = [luminance(resolved(a)), luminance(resolved(b))].sort((x, y) => y - x);
  return (lighter + 0.05) / (darker + 0.05);
}

const shade = typeof merged.primaryShade === 'number' ? merged.primaryShade : merged.primaryShade.light;

it.each([
  ['dimmed text on white', light['--mantine-color-dimmed'], white],
  ['dimmed text on the light grey of cards', light['--mantine-color-dimmed'], merged.colors.gray[0]],
  ['error text on white', light['--mantine-color-error'], white],
  ['error text on the light grey of cards', light['--mantine-color-error'], merged.colors.gray[0]],
  ['a filled blue button\u2019s label', white, merged.colors.blue[shade]],
  ['a filled red button\u2019s label', white, merged.colors.red[shade]],
  ['blue text and outline buttons on white', merged.colors.blue[shade], white],
  ['red text and outline buttons on white', merged.colors.red[shade], white],
])('%s reaches 4.5:1', (_case, text, background) => {
  expect(contrast(text, background)).toBeGreaterThanOrEqual(4.5);
});

describe('the text of light badges and subtle buttons on their tint', () => {
  it.each(Object.keys(merged.colors))('reaches 4.5:1 in %s, and stays that colour\u2019s darkest shade where it already did', (name) => {
    const shades = merged.colors[name];
    const text = light[`--mantine-color-${name}-light-color`];
    expect(contrast(text, shades[1])).toBeGreaterThanOrEqual(4.5);
    if (contrast(shades[9], shades[1]) >= 4.5) expect(text).toBe(shades[9]);
  });
});
