// Runs the background-removal benchmark, which the ordinary test run leaves out:
//   npx vitest run --config ui/settings/image/bench/vitest.config.ts
import base from '../../../../vite.config';

export default {
  ...base,
  test: { ...base.test, include: ['ui/settings/image/bench/**/*.bench.ts'], testTimeout: 600_000 },
};
