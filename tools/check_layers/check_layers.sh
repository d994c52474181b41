#!/usr/bin/env bash
# Checks that the host's includes run one way, from the top layer down:
#   lib/startup, lib/dispatch  ->  google, google_maps, consent  ->  messages  ->  online  ->  lib/commands, services  ->  shell
#     ->  lib/http  ->  lib/base
# (of these, only google may include services)
# Each folder may include its own files and those of the layers below it, never those above.
#   check_layers.sh <source root (the repository's src/)>
set -euo pipefail
src="${1:?usage: check_layers.sh <src folder>}"
status=0

# forbid <folder> <pattern of includes it may not have> <what that pattern names>
forbid() {
  local folder="$1" pattern="$2" what="$3" found
  found="$(grep -rnE "^#include \"($pattern)" "$src/$folder" --include='*.cc' --include='*.hh' || true)"
  if [ -n "$found" ]; then
    echo "src/$folder includes $what, a layer above it:" >&2
    echo "$found" >&2
    status=1
  fi
}

above_base='lib/http/|shell/|services/|lib/commands/|lib/dispatch/|lib/startup/|google_maps/|online/|google/|messages/|consent/'
forbid lib/base "$above_base" "the HTTP client, the shell, services or the top layer"
forbid lib/http 'shell/|services/|lib/commands/|lib/dispatch/|lib/startup/|google_maps/|online/|google/|messages/|consent/' "the shell, services or the top layer"
forbid shell 'services/|lib/commands/|lib/dispatch/|lib/startup/|google_maps/|online/|google/|messages/|consent/' "services or the top layer"
forbid services 'lib/commands/|lib/dispatch/|lib/startup/|google_maps/|online/|google/|messages/|consent/' "the host commands, the dispatcher or start-up"
forbid lib/commands 'services/|lib/dispatch/|lib/startup/|google_maps/|online/|google/|messages/|consent/' "services, the dispatcher or start-up"
forbid online 'services/|lib/dispatch/|lib/startup/|google_maps/|google/|messages/|consent/' "services, the Maps lookups, the Google account, the dispatcher or start-up"
forbid google_maps 'services/|lib/dispatch/|lib/startup/|google/|messages/|consent/' "services, the Google account, the dispatcher or start-up"
forbid google 'lib/dispatch/|lib/startup/|google_maps/|messages/|consent/' "the Maps lookups, the dispatcher or start-up"
forbid messages 'services/|lib/dispatch/|lib/startup/|google_maps/|google/|consent/' "services, the Google account, the Maps lookups, the consent record, the dispatcher or start-up"
forbid consent 'services/|lib/dispatch/|lib/startup/|google_maps/|google/' "services, the Google account, the Maps lookups, the dispatcher or start-up"
forbid lib/dispatch 'lib/startup/' "start-up"
exit "$status"
