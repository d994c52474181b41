#!/usr/bin/env bash
# Configures and builds the program and its tests into build/. With SANVELORA_WERROR=ON (as CI
# sets it) every compiler warning fails the build.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake -S . -B build -G Ninja -DCMAKE_BUILD_TYPE="${CMAKE_BUILD_TYPE:-RelWithDebInfo}" \
  -DSANVELORA_WERROR="${SANVELORA_WERROR:-OFF}" >/dev/null
cmake --build build "$@"
