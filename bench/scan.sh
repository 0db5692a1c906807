#!/usr/bin/env bash
# Scan benchmark: makes a synthetic tree (200,000 files in 20,000 folders, mixed extensions and sizes, a few
# symlinks), then, warm cache, times a full scan through the engine and its windows against
# `find TREE -printf '%s %p\n' > /dev/null` and prints the ratio, the scan's peak RSS and bytes per row.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QUORVANE_BUILD_DIR:-build}
cmake --build "$build_dir" --target scan_driver >/dev/null
driver="$build_dir/scan_driver"

tree=${1:-}
if [ -z "$tree" ]; then
  work=$(mktemp -d)
  trap 'rm -rf "$work"' EXIT
  tree="$work/tree"
fi
[ -d "$tree" ] || "$driver" make "$tree"

now() { date +%s.%N; }

find "$tree" -printf '%s %p\n' >/dev/null # warm the cache
start=$(now)
find "$tree" -printf '%s %p\n' >/dev/null
find_seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')

result=$("$driver" scan "$tree")
echo "$result"
scan_seconds=$(echo "$result" | awk '/^scan_seconds/ { print $2 }')
awk -v s="$scan_seconds" -v f="$find_seconds" 'BEGIN { printf "find_seconds %.3f\nratio %.2f\n", f, s / f }'
