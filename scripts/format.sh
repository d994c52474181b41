#!/usr/bin/env bash
# Formats the host's C++ (src/ and tools/, not the bundled third-party code) with .clang-format;
# with --check, changes nothing and fails naming every file that differs from it.
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -d '' files < <(find src tools \( -path src/third_party -o -name node_modules \) -prune -o \
  -type f \( -name '*.cc' -o -name '*.hh' -o -name '*.c' -o -name '*.h' \) -print0 | sort -z)
if [ "${1:-}" = "--check" ]; then
  clang-format --style=file --dry-run -Werror "${files[@]}"
else
  clang-format --style=file -i "${files[@]}"
fi
