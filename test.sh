#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test. Window tests need a
# display: without one the tests run under a virtual X server.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$top/scripts/setup.sh"
run=(ctest --test-dir "$top/build" --output-on-failure -j "$(nproc)" "$@")
if [ -z "${DISPLAY:-}" ] && command -v xvfb-run >/dev/null 2>&1; then
  exec xvfb-run -a -s "-screen 0 1920x1080x24" "${run[@]}"
fi
exec "${run[@]}"
