#!/usr/bin/env bash
# Builds the speed-test benchmark and the reference service, then measures App.upSpeed against a receiver
# reading at 2 MB/s with the settings key testsize 20000. Extra arguments go to the driver.
set -euo pipefail
cd "$(dirname "$0")/.."
build_dir=${QUORVANE_BUILD_DIR:-build}
[ -d "$build_dir" ] || scripts/setup
cmake --build "$build_dir" --target speedtest quorvane-service
export QT_QPA_PLATFORM=offscreen
exec "$build_dir/speedtest" --rate 2097152 --testsize 20000 "$@"
