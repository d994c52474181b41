// A stand-in for the desktop's web browser: a Node script made the default program for http
// addresses in a home's XDG folders. It fetches the address it is given, follows redirects (as a
// browser follows the consent page to the sign-in's loopback address), and appends the final
// status and page to `BROWSER_RECORD` in the home.
import path from 'node:path';
import type { HomeFiles } from './launch-app';

export const BROWSER_RECORD = 'browser-visits.txt';

export function fakeBrowser(home: string): HomeFiles {
  const script = path.join(home, 'fake-browser.mjs');
  const record = path.join(home, BROWSER_RECORD);
  return {
    'fake-browser.mjs': {
      content: `import { appendFileSync } from 'node:fs';
const url = process.argv[2];
try {
  const answer = await fetch(url, { redirect: 'follow' });
  appendFileSync(${JSON.stringify(record)}, answer.status + ' ' + (await answer.text()) + '\\n');
} catch (e) {
  appendFileSync(${JSON.stringify(record)}, 'failed ' + String(e) + '\\n');
}
`,
    },
    '.local/share/applications/fake-browser.desktop': {
      content: `[Desktop Entry]\nType=Application\nName=Browser\nExec=${process.execPath} ${script} %u\nMimeType=x-scheme-handler/http;x-scheme-handler/https;\n`,
    },
    '.config/mimeapps.list': {
      content: '[Default Applications]\nx-scheme-handler/http=fake-browser.desktop\nx-scheme-handler/https=fake-browser.desktop\n',
    },
  };
}
