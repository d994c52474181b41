import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';

const repo = fileURLToPath(new URL('../..', import.meta.url));

// The end-to-end tests start the real program and drive it through its WebDriver server. Each
// start takes a few seconds and some use fixed ports (4445, 4446), so files run one at a time.
export default defineConfig({
  root: repo,
  test: {
    root: repo,
    include: ['tests/e2e/**/*.test.ts'],
    environment: 'node',
    globalSetup: ['tests/e2e/support/global-setup.ts'],
    fileParallelism: false,
    testTimeout: 120_000,
    hookTimeout: 120_000,
  },
});
