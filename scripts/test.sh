#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test: the host's unit tests (ctest), the
# interface's tests (Vitest, the data store's also in a second time zone) and the end-to-end tests
# of the real program under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh

echo "== host unit tests"
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300

echo "== interface type check"
npx tsc --noEmit -p .

export SANVELORA_SQL_TEST_HOST="$PWD/build/src/services/sql/sql_test_host"
echo "== interface tests (UTC)"
TZ=UTC npx vitest run
echo "== time-zone-dependent tests (Europe/Tirane)"
TZ=Europe/Tirane npx vitest run tz.test

echo "== end-to-end tests"
export SANVELORA_BIN="$PWD/build/src/sanvelora"
if [ -z "${DISPLAY:-}" ]; then
  xvfb-run -a -s "-screen 0 1280x1024x24" npx vitest run --config tests/e2e/vitest.config.ts
else
  npx vitest run --config tests/e2e/vitest.config.ts
fi
