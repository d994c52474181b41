// @vitest-environment jsdom
import { cleanup, fireEvent, screen } from '@testing-library/react';
import { afterEach, describe, expect, it } from 'vitest';
import { renderInTheme } from '../shell/testing/render';
import { ServiceIconPicker } from './ServiceIconPicker';
import { ServiceIconTile } from './ServiceIconTile';
import { SERVICE_COLOR_IDS, SERVICE_COLORS, SERVICE_ICONS } from './serviceIcons';

afterEach(cleanup);

const pressed = (prefix: string) =>
  screen
    .getAllByRole('button')
    .filter((button) => button.dataset.testid?.startsWith(prefix) && button.getAttribute('aria-pressed') === 'true')
    .map((button) => button.getAttribute('aria-label'));

describe('the service icon sets', () => {
  it('offer the twenty icons and eight colours in the picker order', () => {
    expect(SERVICE_ICONS).toEqual([
      'stethoscope', 'syringe', 'pill', 'heartPulse', 'drop', 'brain', 'clipboardPulse', 'eye', 'scan', 'molecule',
      'shield', 'scales', 'star', 'sparkle', 'shapes', 'hexagon', 'diamond', 'wand', 'target', 'layer',
    ]);
    expect(SERVICE_COLOR_IDS).toEqual(['gray', 'blue', 'green', 'purple', 'red', 'orange', 'teal', 'pink']);
    expect(SERVICE_COLORS.blue).toEqual({ bg: '#eef2ff', fg: '#2563eb' });
  });
});

describe('ServiceIconTile', () => {
  it.each([
    ['', '', 'stethoscope', 'gray'],
    ['Blue', 'Blue', 'stethoscope', 'gray'],
    ['ClipboardPulse', 'blue', 'stethoscope', 'blue'],
    ['clipboardPulse', 'blue', 'clipboardPulse', 'blue'],
    ['clipboardPulse', 'turquoise', 'clipboardPulse', 'gray'],
    ['constructor', 'toString', 'stethoscope', 'gray'],
    [null, null, 'stethoscope', 'gray'],
  ])('given icon %j and colour %j draws %s in %s', (icon, color, drawnIcon, drawnColor) => {
    renderInTheme(<ServiceIconTile icon={icon} color={color} />);
    const tile = screen.getByTestId('service-icon-tile');
    expect([tile.dataset.icon, tile.dataset.color]).toEqual([drawnIcon, drawnColor]);
    const { bg, fg } = SERVICE_COLORS[drawnColor as keyof typeof SERVICE_COLORS];
    expect(tile.style.background).toBe(hexToRgb(bg));
    expect(tile.style.color).toBe(hexToRgb(fg));
  });

  it.each([
    [32, '17.6'],
    [28, '15.4'],
  ])('at %i px draws its glyph at %s px with 4 px corners', (size, glyph) => {
    renderInTheme(<ServiceIconTile icon="eye" color="red" size={size} />);
    const tile = screen.getByTestId('service-icon-tile');
    expect([tile.style.width, tile.style.height, tile.style.borderRadius]).toEqual([`${size}px`, `${size}px`, '4px']);
    const svg = tile.querySelector('svg')!;
    expect([svg.getAttribute('width'), svg.getAttribute('height')]).toEqual([glyph, glyph]);
  });

  it('draws a different glyph for each icon', () => {
    const drawings = SERVICE_ICONS.map((icon) => {
      renderInTheme(<ServiceIconTile icon={icon} color="gray" />);
      const html = screen.getByTestId('service-icon-tile').innerHTML;
      cleanup();
      return html;
    });
    expect(new Set(drawings).size).toBe(SERVICE_ICONS.length);
  });
});

describe('ServiceIconPicker', () => {
  function show(icon: string, color: string) {
    const reported: string[] = [];
    renderInTheme(
      <ServiceIconPicker
        icon={icon}
        color={color}
        onIconChange={(id) => reported.push(`icon ${id}`)}
        onColorChange={(id) => reported.push(`color ${id}`)}
        iconLabel="Icon"
        colorLabel="Color"
      />,
    );
    return reported;
  }

  it.each([
    ['', '', [], []],
    ['Blue', 'Blue', [], []],
    ['clipboardPulse', 'blue', ['clipboardPulse'], ['blue']],
    ['stethoscope', 'turquoise', ['stethoscope'], []],
  ])('given icon %j and colour %j marks %j and %j', (icon, color, icons, colors) => {
    show(icon, color);
    expect(pressed('service-icon-')).toEqual(icons);
    expect(pressed('service-color-')).toEqual(colors);
  });

  it('names each button by its identifier, in the sets order, under the given labels', () => {
    show('stethoscope', 'gray');
    expect(screen.getAllByRole('button').map((button) => button.getAttribute('aria-label'))).toEqual([...SERVICE_ICONS, ...SERVICE_COLOR_IDS]);
    expect(screen.getByText('Icon')).toBeTruthy();
    expect(screen.getByText('Color')).toBeTruthy();
    expect(screen.getAllByRole('button').every((button) => button.hasAttribute('aria-pressed'))).toBe(true);
  });

  it('reports a click, also on the choice already marked, and changes nothing itself', () => {
    const reported = show('pill', 'teal');
    fireEvent.click(screen.getByRole('button', { name: 'pill' }));
    fireEvent.click(screen.getByRole('button', { name: 'wand' }));
    fireEvent.click(screen.getByRole('button', { name: 'pink' }));
    expect(reported).toEqual(['icon pill', 'icon wand', 'color pink']);
    expect(pressed('service-icon-')).toEqual(['pill']);
    expect(pressed('service-color-')).toEqual(['teal']);
  });
});

function hexToRgb(hex: string): string {
  const [r, g, b] = [1, 3, 5].map((i) => parseInt(hex.slice(i, i + 2), 16));
  return `rgb(${r}, ${g}, ${b})`;
}
