#!/usr/bin/env bash
# Checks the host's folders against their one ordered list (layers.txt beside this script):
# every folder of the source root that holds C++ sources is listed, its files include only their
# own folder's and those of lower layers, and they declare their folder's namespace.
# (src/third_party holds the SQLite amalgamation's build, not our code.)
#   check_layers.sh <source root (the repository's src/)> [<layer list>]
set -euo pipefail
src="${1:?usage: check_layers.sh <src folder> [<layer list>]}"
list="${2:-$(dirname "$0")/layers.txt}"
src="${src%/}"
list="$(realpath "$list")"

cd "$src"
find . -path ./third_party -prune -o -type f \( -name '*.cc' -o -name '*.hh' \) -print0 | sort -z |
  xargs -0 awk -v list="$list" '
    # The list: one layer a line, top first; "folder=namespace" where the namespace is not
    # sanvelora:: and the folder name; "#" starts a comment.
    BEGIN {
      layer = 0
      while ((getline line < list) > 0) {
        sub(/#.*/, "", line)
        n = split(line, entries, " ")
        if (n == 0) continue
        layer++
        for (i = 1; i <= n; i++) {
          folder = entries[i]
          space = folder
          sub(/=.*/, "", folder)
          if (folder in layer_of) { print list " lists " folder " twice" > "/dev/stderr"; failed = 1 }
          layer_of[folder] = layer
          if (space != folder) { sub(/^[^=]*=/, "", space); namespace_of[folder] = space }
          else { base = folder; sub(/.*\//, "", base); namespace_of[folder] = "sanvelora::" base }
        }
      }
      close(list)
    }

    # A folder of sources, without its leading "./"; a testing subfolder counts as its folder.
    function owner(path,   folder) {
      folder = path
      sub(/^\.\//, "", folder)
      if (folder !~ /\//) return "."
      sub(/\/[^\/]*$/, "", folder)
      sub(/\/testing$/, "", folder)
      return folder
    }

    FNR == 1 {
      file = FILENAME
      sub(/^\.\//, "", file)
      own = owner(FILENAME)
      in_testing = (FILENAME ~ /\/testing\/[^\/]*$/)
      named = 0
      if (!(own in layer_of)) {
        if (!(own in reported)) print "src/" own " is not in the layer list (" list "): add it on its layer" > "/dev/stderr"
        reported[own] = 1
        failed = 1
        nextfile
      }
    }

    /^#include "[^"]+\/[^"]+"/ {
      included = $0
      sub(/^#include "/, "", included)
      sub(/".*/, "", included)
      target = owner("./" included)
      if (!(target in layer_of) || target == own) next
      if (layer_of[target] <= layer_of[own]) {
        where = layer_of[target] == layer_of[own] ? "its own layer" : "a layer above it"
        print "src/" file " includes " included ", of " where > "/dev/stderr"
        failed = 1
      }
      next
    }

    # The first of our namespaces a file declares (a forward declaration of another library is not).
    !named && /^namespace sanvelora(::[A-Za-z0-9_:]*)? \{/ {
      named = 1
      declared = $2
      expected = namespace_of[own]
      if (expected == "none") {
        print "src/" file " declares namespace " declared "; the files of src/" own " declare none" > "/dev/stderr"
        failed = 1
        next
      }
      if (in_testing) expected = expected "::testing"
      if (declared != expected && index(declared, expected "::") != 1) {
        print "src/" file " declares namespace " declared ", not its folder'"'"'s " expected > "/dev/stderr"
        failed = 1
      }
    }

    END { exit failed }
  '
