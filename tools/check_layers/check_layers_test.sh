#!/usr/bin/env bash
# Tests of the layer check on small source trees: each case writes a few files, runs the check
# and compares its verdict and its first complaint with what the case expects.
set -euo pipefail
here="$(cd "$(dirname "$0")" && pwd)"
check="$here/check_layers.sh"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

cat >"$work/layers.txt" <<'EOF'
# top first
.=none
app            # the top
left right     # one layer of two folders
base=sanvelora
EOF

# put <tree> <path> <text>: one source file of a case's tree.
put() {
  mkdir -p "$(dirname "$1/$2")"
  printf '%s\n' "$3" >"$1/$2"
}

# A tree every rule accepts: each folder includes lower layers only, in its own namespace.
good_tree() {
  local tree="$1"
  put "$tree" main.cc '#include "app/app.hh"'
  put "$tree" app/app.hh $'#include "left/left.hh"\n#include "base/base.hh"\nnamespace sanvelora::app {}'
  put "$tree" app/app.cc $'#include "app/app.hh"\nnamespace sanvelora::app {\nnamespace {}\n}'
  put "$tree" left/left.hh $'#include "base/base.hh"\nnamespace asio {}\nnamespace sanvelora::left::detail {}'
  put "$tree" right/right.hh $'#include <string>\nnamespace sanvelora::right {}'
  put "$tree" base/base.hh 'namespace sanvelora {}'
  put "$tree" base/testing/fake.hh $'#include "base/base.hh"\nnamespace sanvelora::testing {}'
  put "$tree" third_party/sqlite3.hh '#include "nowhere/at_all.hh"'
}

failures=0
# expect <name> <tree> <list> <pass|fail> <text the complaint holds, for a failing case>
expect() {
  local name="$1" tree="$2" list="$3" verdict="$4" holds="${5:-}" output status=0
  output="$("$check" "$tree" "$list" 2>&1)" || status=$?
  if [ "$verdict" = pass ] && [ "$status" -ne 0 ]; then
    echo "FAIL $name: refused a sound tree: $output"
    failures=$((failures + 1))
  elif [ "$verdict" = fail ] && { [ "$status" -eq 0 ] || [[ "$output" != *"$holds"* ]]; }; then
    echo "FAIL $name: expected a refusal naming \"$holds\", got status $status: $output"
    failures=$((failures + 1))
  else
    echo "ok   $name"
  fi
}

# with_file <case> <path> <text> <pass|fail> [<complaint>]: the sound tree and one file more.
with_file() {
  local tree="$work/$1"
  good_tree "$tree"
  put "$tree" "$2" "$3"
  expect "$1" "$tree" "$work/layers.txt" "$4" "${5:-}"
}

good_tree "$work/sound"
expect "a sound tree passes" "$work/sound" "$work/layers.txt" pass

with_file "a folder outside the list fails" extra/extra.cc 'namespace sanvelora::extra {}' \
  fail "src/extra is not in the layer list"
with_file "a subfolder of a listed folder must be listed too" app/part/part.cc 'namespace sanvelora::part {}' \
  fail "src/app/part is not in the layer list"
with_file "an include of a higher layer fails" base/up.cc '#include "app/app.hh"' \
  fail "src/base/up.cc includes app/app.hh, of a layer above it"
with_file "an include of a folder on the same line fails" left/side.cc '#include "right/right.hh"' \
  fail "src/left/side.cc includes right/right.hh, of its own layer"
with_file "a testing folder keeps its folder's layer" base/testing/up.hh '#include "left/left.hh"' \
  fail "src/base/testing/up.hh includes left/left.hh"
with_file "a file outside its folder's namespace fails" right/wrong.cc 'namespace sanvelora::left {}' \
  fail "declares namespace sanvelora::left, not its folder's sanvelora::right"
with_file "a namespace that only starts like the folder's fails" app/prefix.cc 'namespace sanvelora::application {}' \
  fail "not its folder's sanvelora::app"
with_file "the entry's folder declares no namespace" second.cc 'namespace sanvelora::app {}' \
  fail "src/second.cc declares namespace sanvelora::app"
with_file "a lower folder's file may be included" app/more.cc $'#include "right/right.hh"\nnamespace sanvelora::app {}' \
  pass

# The project's own list: a folder added to src/ without a line of its own is refused.
tree="$work/project"
put "$tree" base/result.hh 'namespace sanvelora {}'
put "$tree" lib/reports/reports.cc $'#include "base/result.hh"\nnamespace sanvelora::reports {}'
expect "the project's list refuses a folder it does not name" "$tree" "$here/layers.txt" fail "src/lib/reports is not in the layer list"

[ "$failures" -eq 0 ]
