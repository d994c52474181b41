// The interface's entry in every window: the document title, the window's root chosen once from
// the page address, drawn in the program's own fonts inside the toolkit's light theme with the
// program's own settings of it and its colour roles (ui/styles/theme.ts) once its code is in (drawn
// at once then, rather than through a suspended first draw, which React holds back for a while),
// and the webview's style cache kept from growing with what the window has shown
// (ui/styles/styleCacheRelease.ts).
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { MantineProvider } from '@mantine/core';
import '@mantine/core/styles.css';
import './styles/fonts.css';
import './styles/global.css';
import { releaseStyleCacheAsElementsLeave } from './styles/styleCacheRelease';
import { cssVariablesResolver, theme } from './styles/theme';
import { APP_NAME } from './i18n';
import { readWindowView } from './shell/windowView';
import { loadWindowRoot } from './shell/WindowRouter';

document.title = APP_NAME;
releaseStyleCacheAsElementsLeave();

loadWindowRoot(readWindowView(window.location.search)).then(
  (Root) =>
    createRoot(document.getElementById('root')!).render(
      <StrictMode>
        <MantineProvider theme={theme} cssVariablesResolver={cssVariablesResolver} defaultColorScheme="light" forceColorScheme="light">
          <Root />
        </MantineProvider>
      </StrictMode>,
    ),
  (error: unknown) => console.error('[windows] the window could not load its interface:', error),
);
