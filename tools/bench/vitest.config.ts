import { fileURLToPath } from 'node:url';
import { defineConfig } from 'vitest/config';
import base from '../../vite.config';

const repo = fileURLToPath(new URL('../..', import.meta.url));

// Benchmarks that drive the real program; run by hand, never in CI.
export default defineConfig({
  // The build-time constants of the interface, for the benchmarks that take its statements.
  define: base.define,
  // The documents' layout engine, in the benchmarks that render them as the program does.
  resolve: base.resolve,
  root: repo,
  test: {
    root: repo,
    include: ['tools/bench/**/*.bench.ts'],
    environment: 'node',
    globalSetup: ['tests/e2e/support/global-setup.ts'],
    fileParallelism: false,
    testTimeout: 600_000,
    server: base.test?.server,
  },
});
