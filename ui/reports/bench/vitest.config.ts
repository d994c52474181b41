// Runs the reports benchmark, which the ordinary test run leaves out:
//   npx vitest run --config ui/reports/bench/vitest.config.ts
import base from '../../../vite.config';

export default {
  ...base,
  test: { ...base.test, include: ['ui/reports/bench/**/*.bench.ts'], testTimeout: 600_000, hookTimeout: 600_000 },
};
