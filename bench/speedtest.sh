#!/usr/bin/env bash
# Measures App.upSpeed on links of known speed and prints, for each, the measured speed over the true one.
#
# Each link is the loopback of a network namespace of its own, shaped with tc (a token bucket of two packets,
# 1,500-byte packets) to 10, 50 and 100 Mbit/s; the reference service inside it reads as fast as the data
# comes, so the link is all that limits the upload. Each link is measured with the default test size (100 KB)
# and a large one (20000 KB). A perfect measurement reads a little below 1: TCP/IP headers and the
# acknowledgements share the link (about 6 %), and a short upload spends part of its time in TCP's slow start.
#
# Needs root (network namespaces and tc); installs iproute2 (tc) and util-linux (unshare) when they are missing. Extra arguments go to the
# driver.
set -euo pipefail
if [ "$(id -u)" -ne 0 ]; then
    echo "speedtest.sh: needs root, to shape the loopback of a network namespace of its own with tc" >&2
    exit 1
fi
cd "$(dirname "$0")/.."
scripts/require-packages "bench/speedtest.sh needs" iproute2 util-linux
build_dir=${QUORVANE_BUILD_DIR:-build}
[ -d "$build_dir" ] || scripts/setup
cmake --build "$build_dir" --target speedtest quorvane-service
export QT_QPA_PLATFORM=offscreen

errors=$(mktemp)
trap 'rm -f "$errors"' EXIT
printf '%-10s %-10s %-14s %-14s %s\n' "link" "testsize" "true B/s" "measured B/s" "measured/true"
for mbit in 10 50 100; do
    for kilobytes in 100 20000; do
        output=$(unshare --net bash -c '
            set -e
            ip link set lo mtu 1500 up
            tc qdisc add dev lo root tbf rate "$1"mbit burst 3028 limit 4000000
            shift
            exec "$@"' shape "$mbit" "$build_dir/speedtest" --link-mbit "$mbit" --testsize "$kilobytes" "$@" 2>"$errors") ||
            { cat "$errors" >&2; echo "$output" >&2; exit 1; }
        true_speed=$(awk '/^true speed/ {print $3}' <<<"$output")
        measured=$(awk '/^App.upSpeed/ {print $2}' <<<"$output")
        ratio=$(awk '/^ratio/ {print $2}' <<<"$output")
        printf '%-10s %-10s %-14s %-14s %s\n' "${mbit} Mbit/s" "${kilobytes} KB" "$true_speed" "$measured" "$ratio"
    done
done
