#!/usr/bin/env bash
# Installs what is missing, builds, and runs the benchmarks: each native path
# beside its host reference in the same run.
set -euo pipefail
top="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
"$top/scripts/setup.sh"
for bench in "$top"/build/bench/qel_bench_*; do
  [ -x "$bench" ] || continue
  echo "== $(basename "$bench")"
  "$bench" "$@"
done
