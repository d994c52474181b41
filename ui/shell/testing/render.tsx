// Renders a component inside the toolkit's provider, with the program's theme, in jsdom, which
// lacks a few browser features the toolkit asks for.
import { MantineProvider } from '@mantine/core';
import { render } from '@testing-library/react';
import { StrictMode, type ReactElement } from 'react';
import { cssVariablesResolver, theme } from '../../styles/theme';

function installBrowserStandIns() {
  if (!window.matchMedia) {
    window.matchMedia = (query: string) =>
      ({
        matches: false,
        media: query,
        onchange: null,
        addListener: () => undefined,
        removeListener: () => undefined,
        addEventListener: () => undefined,
        removeEventListener: () => undefined,
        dispatchEvent: () => false,
      }) as MediaQueryList;
  }
  if (!('ResizeObserver' in window)) {
    (window as unknown as { ResizeObserver: unknown }).ResizeObserver = class {
      observe() {}
      unobserve() {}
      disconnect() {}
    };
  }
  if (!Element.prototype.scrollIntoView) Element.prototype.scrollIntoView = () => undefined;
}

export function renderInTheme(element: ReactElement, { strict = true } = {}) {
  installBrowserStandIns();
  const tree = (
    <MantineProvider theme={theme} cssVariablesResolver={cssVariablesResolver}>
      {element}
    </MantineProvider>
  );
  return render(strict ? <StrictMode>{tree}</StrictMode> : tree);
}
