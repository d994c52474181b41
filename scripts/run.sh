#!/usr/bin/env bash
# Installs what is missing, builds, and starts Sanvelora. Without a display it runs under Xvfb.
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh
scripts/build.sh --target sanvelora
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display found: starting Sanvelora under Xvfb (a virtual display; nothing is shown on screen)."
  exec xvfb-run -a -s "-screen 0 1280x1024x24 -noreset" build/src/sanvelora "$@"
fi
exec build/src/sanvelora "$@"
