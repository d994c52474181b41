// The interface's entry in every window: the document title, the window's root chosen once from
// the page address, drawn inside the toolkit's light theme.
import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { MantineProvider } from '@mantine/core';
import '@mantine/core/styles.css';
import './styles/global.css';
import { APP_NAME } from './i18n';
import { readWindowView } from './shell/window-view';
import { WindowRouter } from './shell/WindowRouter';

document.title = APP_NAME;
const view = readWindowView(window.location.search);

createRoot(document.getElementById('root')!).render(
  <StrictMode>
    <MantineProvider defaultColorScheme="light" forceColorScheme="light">
      <WindowRouter view={view} />
    </MantineProvider>
  </StrictMode>,
);
