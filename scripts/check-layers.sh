#!/usr/bin/env bash
# Checks the floors of the source tree (see the README's architecture
# section): no folder includes a header of a floor above it, the logic sees
# no platform backend, and nothing the logic compiles includes a header of
# one host system. Prints each offending line; exit code 1 when there is one.
set -euo pipefail
cd "$(dirname "$0")/.."

failed=0
# check FILES... -- PATTERN WHY
forbid() {
  local pattern=$1 why=$2
  shift 2
  local hits
  hits=$(grep -HnE "$pattern" "$@" 2>/dev/null || true)
  if [ -n "$hits" ]; then
    echo "$why:"
    echo "$hits"
    failed=1
  fi
}

backends='#include "platform/[a-z0-9_]+/'
host='#include <(unistd\.h|fcntl\.h|poll\.h|signal\.h|spawn\.h|dirent\.h|pwd\.h|sys/|linux/|liburing|windows\.h|ddeml\.h)'

platform=$(ls src/platform/*.h src/platform/*.cpp)
session=$(ls src/session/*)
config=$(ls src/config/*)
middle=$(ls src/engine/* src/integration/* src/rescue/*)
wizard=$(ls src/wizard/* | grep -vE '_(qt|win32)\.')

# shellcheck disable=SC2086
{
  forbid '#include "(session|config|engine|integration|rescue|wizard|app|demo)/' \
    "the platform interfaces include the logic" $platform
  forbid '#include "(config/(config_(defaults|fields|file|format|loading))|engine|integration|rescue|wizard|app|demo)/?' \
    "the run's state includes a floor above it" $session
  forbid '#include "(engine|integration|rescue|wizard|app|demo)/' \
    "config includes a floor above it" $config
  forbid '#include "(wizard|app|demo)/' \
    "engine, integration or rescue include a floor above them" $middle
  forbid '#include "demo/' "the wizard includes the demo machine" $wizard
  forbid "$backends" "the logic includes a platform backend" \
    $platform $session $config $middle $wizard
  forbid "$host" "the logic includes a header of one host system" \
    src/platform/*.h $session $config $middle $wizard
}
exit "$failed"
