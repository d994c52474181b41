// Runs the data store's benchmarks, which the ordinary test run leaves out:
//   npx vitest run --config ui/data/bench/vitest.config.ts
import base from '../../../vite.config';

export default {
  ...base,
  test: { ...base.test, include: ['ui/data/bench/**/*.bench.ts'], testTimeout: 600_000, hookTimeout: 600_000 },
};
