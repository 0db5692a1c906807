#!/usr/bin/env bash
# Census of the reading ahead during one scan in the real window (case: every file inside the daily-backup
# period): records the system calls of the walk's thread and of the read-ahead workers during the scan alone
# (perf's syscall tracepoints, and a probe on the C library's openat64 for whole paths, since a tracepoint keeps
# only the first 63 bytes of one), and the mount changes meanwhile, then prints bench/read_ahead_census.py's
# census: for every folder that the walk listed itself instead of taking it from reading ahead, why (never read
# ahead, read still under way, more entries than one read ahead holds, older than 100 ms, not watched, changed),
# with the entries and the time each reason cost the walk's thread, and the entry statuses read again by path.
# Tracing slows the scan (about one and a half times), so its timing shifts a little against the bench.
#
#   bench/read-ahead-census.sh [--tree TREE | --folder | --root] [--apart PREFIX]...
#
# --tree    census of a scan of an existing tree (default: the synthetic tree of bench/scan.sh, 200,000 files)
# --folder  of one generated folder of 400,000 files
# --root    of the whole root file system ("/")
# --apart   count the folders under PREFIX apart (fixtures of other programs that come and go)
set -euo pipefail
cd "$(dirname "$0")/.."

tree=
shape=tree
apart=()
while (($#)); do
  case $1 in
  --tree) tree=$2 ;;
  --apart) apart+=("$2") ;;
  --folder | --root)
    shape=${1#--}
    shift
    continue
    ;;
  *)
    echo "usage: bench/read-ahead-census.sh [--tree TREE | --folder | --root] [--apart PREFIX]..." >&2
    exit 2
    ;;
  esac
  shift 2
done
[ "$(id -u)" -eq 0 ] || {
  echo "bench/read-ahead-census.sh: tracing system calls needs root" >&2
  exit 1
}

missing=()
command -v xvfb-run >/dev/null || missing+=(xvfb)
command -v perf >/dev/null || missing+=(linux-perf)
command -v python3 >/dev/null || missing+=(python3)
if ((${#missing[@]})); then
  echo "Installing ${missing[*]}"
  apt-get update
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends "${missing[@]}"
fi

build_dir=${QUORVANE_BUILD_DIR:-build}
[ -d "$build_dir" ] || scripts/setup
cmake --build "$build_dir" --target scan_window_driver scan_driver quorvane-service bundle_pictures >/dev/null

work=$(mktemp -d)
libc=$(ldd "$build_dir/scan_window_driver" | awk '$1 ~ /^libc\.so/ { print $3 }')
perf probe -q -d probe_libc:qvopenat 2>/dev/null || true
perf probe -q -x "$libc" -a 'qvopenat=openat64 dfd=%di:s32 path=+0(%si):string flags=%dx:x32'
trap 'perf probe -q -d probe_libc:qvopenat 2>/dev/null || true; rm -rf "$work"' EXIT

if [ "$shape" = root ]; then
  tree=/
elif [ "$shape" = folder ]; then
  tree="$work/folder"
  "$build_dir/scan_driver" make-folder "$tree"
elif [ -z "$tree" ]; then
  tree="$work/tree"
  "$build_dir/scan_driver" make "$tree"
fi
tree=$(realpath "$tree")
find "$tree" -xdev >/dev/null 2>&1 || true # warm the cache

home="$work/home"
mkdir -p "$home/.config"
printf 'XDG_DOCUMENTS_DIR="%s"\n' "$tree" >"$home/.config/user-dirs.dirs"

events=(-e probe_libc:qvopenat)
for call in statx openat getdents64 newfstatat readlink readlinkat inotify_add_watch; do
  events+=(-e "syscalls:sys_enter_$call" -e "syscalls:sys_exit_$call")
done
mkfifo "$work/perf.control" "$work/perf.ack"
exec {control_fd}<>"$work/perf.control" {ack_fd}<>"$work/perf.ack"
findmnt --poll -o ACTION,TARGET,FSTYPE >"$work/mounts.log" &
watcher=$!
status=0
HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=xcb \
  perf record -q -m 8192 "${events[@]}" -D -1 --control "fd:$control_fd,$ack_fd" -o "$work/trace.perf" -- \
  timeout 2100 xvfb-run -a -s "-screen 0 1280x1024x24" \
  "$build_dir/scan_window_driver" --daily all --tree "$tree" --perf-control "$work/perf.control,$work/perf.ack" \
  >"$work/driver.out" 2>"$work/driver.log" || status=$?
kill "$watcher"
exec {control_fd}>&- {ack_fd}>&-
grep -E '^(status|full_rows|scan_seconds|ui_thread_cpu_seconds) ' "$work/driver.out" || true
((status == 0)) || echo "driver exit status $status"
echo "mount_changes_during_scan $(wc -l <"$work/mounts.log")"
echo
ui_thread=$(awk '$1 == "ui_thread_id" { print $2 }' "$work/driver.out")
[ -n "$ui_thread" ] || exit 1
perf script -i "$work/trace.perf" -F pid,tid,time,event,trace 2>/dev/null >"$work/trace.txt"
python3 bench/read_ahead_census.py "$work/trace.txt" "$ui_thread" "${apart[@]}"
