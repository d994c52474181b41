// @ts-check
// The lint of the interface, its end-to-end tests and its benchmarks; run from the repository root
// by lint.sh. Its own package, because the project's TypeScript is newer than the parser accepts.
import path from 'node:path';
import { fileURLToPath } from 'node:url';
import js from '@eslint/js';
import { defineConfig } from 'eslint/config';
import tseslint from 'typescript-eslint';
import sanvelora from './sanveloraPlugin.js';

const root = path.resolve(path.dirname(fileURLToPath(import.meta.url)), '..', '..');

export default defineConfig(
  { ignores: ['**/node_modules/', '**/dist/', '**/build*/'] },
  {
    files: ['**/*.{ts,tsx}'],
    // typescript-eslint's set turns no-undef off for TypeScript, whose compiler knows the
    // browser's and Node's globals from tsconfig.json, so no globals are listed here.
    extends: [js.configs.recommended, tseslint.configs.recommended],
    plugins: { sanvelora },
    settings: { sanvelora: { root } },
    rules: {
      // A leading _ marks a parameter, or a member left out of a rest copy, unused on purpose.
      '@typescript-eslint/no-unused-vars': ['error', { argsIgnorePattern: '^_', varsIgnorePattern: '^_' }],
      // Declaring a custom element for JSX extends React's JSX namespace, which only a namespace
      // declaration can do.
      '@typescript-eslint/no-namespace': ['error', { allowDeclarations: true }],
      'sanvelora/data-through-index': 'error',
      'sanvelora/host-invoke-in-clients': [
        'error',
        {
          // One module per host concern speaks to the host; the data store (ui/data/) always may.
          clients: [
            'ui/documents/printPdfDocument.ts',
            'ui/online/calendarEvents.ts',
            'ui/online/consentSubmission.ts',
            'ui/online/driveBackup.ts',
            'ui/online/googleAccount.ts',
            'ui/online/mapsClient.ts',
            'ui/online/supportMessages.ts',
            'ui/settings/picking/openFileDialog.ts',
            'ui/shell/api/analytics.ts',
            'ui/shell/api/messageBox.ts',
            'ui/shell/api/windows.ts',
            'ui/shell/desktopShortcut.ts',
            'ui/shell/startupGates.ts',
            'ui/shell/updater.ts',
          ],
        },
      ],
      'sanvelora/no-import-cycle': 'error',
      'sanvelora/no-folder-cycle': 'error',
    },
  },
  {
    // The host's page scripts: plain scripts that the shell and the WebDriver server run in the
    // page. Their type check (tsconfig.page-scripts.json) knows the page's globals, so no-undef is
    // left to it, as for TypeScript. What they catch and drop keeps its name, as written before
    // the scripts were linted.
    files: ['src/shell/bridge_script.js', 'src/services/webdriver/page_script.js'],
    extends: [js.configs.recommended],
    languageOptions: { sourceType: 'script' },
    rules: { 'no-undef': 'off', 'no-unused-vars': ['error', { caughtErrors: 'none' }] },
  },
);
