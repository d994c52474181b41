#!/usr/bin/env bash
# Installs what is missing, checks the host's C++ format, builds, and runs every test: the host's
# unit tests and its layer check (ctest), the interface's type check and lint, its tests (Vitest,
# the time-zone tests also in a second zone), the end-to-end tests of the real program under
# Xvfb, and the window-lifetime tests once more on a build with AddressSanitizer.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh

echo "== host format check (.clang-format)"
scripts/format.sh --check

scripts/build.sh

echo "== host unit tests"
ctest --test-dir build --output-on-failure -j"$(nproc)" --timeout 300

echo "== interface type check"
npx tsc --noEmit -p .
echo "== page scripts type check (the bridge's page half, the WebDriver page function)"
npx tsc --noEmit -p tsconfig.page-scripts.json

echo "== interface lint (import boundaries and circles, host calls, base rules)"
tools/lint/lint.sh

export SANVELORA_SQL_TEST_HOST="$PWD/build/src/services/sql/sql_test_host"
echo "== interface tests (UTC)"
TZ=UTC npx vitest run
echo "== time-zone-dependent tests (Europe/Tirane)"
TZ=Europe/Tirane npx vitest run tz.test

# The virtual display does not reset when its last client leaves, so that a program starting just
# as the previous one ends is not turned away. When a test fails, the first failure of each file and
# the end of its program's output are repeated last, where the end of a long log shows them.
end_to_end() {
  local failures status=0
  failures="$(mktemp)"
  if [ -z "${DISPLAY:-}" ]; then
    SANVELORA_E2E_FAILURE_LOG="$failures" xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" \
      npx vitest run --config tests/e2e/vitest.config.ts "$@" || status=$?
  else
    SANVELORA_E2E_FAILURE_LOG="$failures" npx vitest run --config tests/e2e/vitest.config.ts "$@" || status=$?
  fi
  if [ "$status" -ne 0 ] && [ -s "$failures" ]; then
    echo "== the end-to-end failures again, with the end of their program's output"
    tail -n 150 "$failures"
  fi
  rm -f "$failures"
  return "$status"
}

echo "== end-to-end tests"
SANVELORA_BIN="$PWD/build/src/sanvelora" end_to_end

# A freed window or dialog that is still used is caught here rather than left to chance. Only the
# program is built (without the interface, whose stand-in page serves these tests), into
# build-asan/.
echo "== end-to-end window lifetimes under AddressSanitizer"
cmake -S . -B build-asan -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANVELORA_SANITIZE=address \
  -DSANVELORA_BUILD_TESTS=OFF -DSANVELORA_BUILD_UI=OFF -DSANVELORA_WERROR="${SANVELORA_WERROR:-OFF}" >/dev/null
cmake --build build-asan --target sanvelora
SANVELORA_BIN="$PWD/build-asan/src/sanvelora" ASAN_OPTIONS=detect_leaks=0 end_to_end tests/e2e/window-lifetimes.test.ts
