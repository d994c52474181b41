#!/usr/bin/env bash
# Lints the interface (ui/), the end-to-end tests, the benchmarks, vite.config.ts and the host's
# page scripts; fails on any finding. First runs the tests of the project's own rules, quietly
# unless one fails. Run from the repository root after installing the linter once:
#   npm ci --ignore-scripts --no-audit --no-fund --prefix tools/lint
#   tools/lint/lint.sh [eslint options…]
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
cd "$here/../.."

if ! rule_tests="$(node --test "$here/rules/" 2>&1)"; then
  printf '%s\n' "$rule_tests" >&2
  echo "lint.sh: the tests of the project's lint rules failed" >&2
  exit 1
fi

exec "$here/node_modules/.bin/eslint" --config "$here/eslint.config.js" --max-warnings 0 "$@" \
  ui tests tools/bench vite.config.ts \
  src/shell/bridge_script.js src/shell/bridge_script_window.d.ts src/services/webdriver/page_script.js
