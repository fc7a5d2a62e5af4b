#!/usr/bin/env bash
# Installs what is missing, builds, and runs qel with the given flags.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$top/scripts/setup.sh"
exec "$top/build/qel" "$@"
