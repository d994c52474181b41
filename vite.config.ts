import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';
import react from '@vitejs/plugin-react';

// The application version is defined once, in package.json; the host build reads the same field.
const pkg = JSON.parse(readFileSync(new URL('./package.json', import.meta.url), 'utf8'));

export default defineConfig({
  root: 'ui',
  base: '/',
  plugins: [react()],
  resolve: {
    // The renderer lays the documents' texts out with its own engine, whose line breaker the
    // documents wrap (ui/documents/textkit.ts); only the bare name is redirected, so that file
    // still reaches the package's own module.
    alias: [{ find: /^@react-pdf\/textkit$/, replacement: fileURLToPath(new URL('./ui/documents/textkit.ts', import.meta.url)) }],
  },
  define: {
    __APP_VERSION__: JSON.stringify(pkg.version),
  },
  build: {
    outDir: '../dist',
    emptyOutDir: true,
    chunkSizeWarningLimit: 8000,
  },
  server: { port: 1420, strictPort: true },
  test: {
    root: '.',
    include: ['ui/**/*.test.{ts,tsx}'],
    environment: 'node',
    testTimeout: 30000,
    // The renderer's packages go through the build's resolution in the tests too, so that they
    // take the documents' layout engine (resolve.alias above).
    server: { deps: { inline: [/@react-pdf\/(renderer|layout|render)\//] } },
  },
});
