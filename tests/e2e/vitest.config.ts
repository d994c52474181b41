import { readFileSync } from 'node:fs';
import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

const repo = fileURLToPath(new URL('../..', import.meta.url));
const pkg = JSON.parse(readFileSync(new URL('../../package.json', import.meta.url), 'utf8'));

// The end-to-end tests start the real program and drive it through its WebDriver server. Each
// start takes a few seconds and some use fixed ports (4445, 4446), so files run one at a time.
export default defineConfig({
  root: repo,
  // Tests that build a practice through the data store load its modules, which name the version.
  define: { __APP_VERSION__: JSON.stringify(pkg.version) },
  test: {
    root: repo,
    include: ['tests/e2e/**/*.test.ts'],
    environment: 'node',
    globalSetup: ['tests/e2e/support/global-setup.ts'],
    setupFiles: ['tests/e2e/support/report-failed-test.ts'],
    fileParallelism: false,
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});
