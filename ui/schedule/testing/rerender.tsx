// Draws a component rendered by `renderInTheme` again with new props, inside the same provider
// and strict-mode frame, so that it keeps its state.
import { MantineProvider } from '@mantine/core';
import type { RenderResult } from '@testing-library/react';
import { StrictMode, type ReactElement } from 'react';

export function rerenderInTheme(view: RenderResult, element: ReactElement): void {
  view.rerender(
    <StrictMode>
      <MantineProvider>{element}</MantineProvider>
    </StrictMode>,
  );
}
