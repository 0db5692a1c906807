#!/usr/bin/env bash
# Scan benchmark in the real window, in one of three shapes: the synthetic tree of bench/scan.sh (200,000
# files in 20,000 folders unless told otherwise, or a tree given), one folder of 400,000 files (--folder), or
# the whole root file system (--root). It makes the tree or folder, then shows the main window on Xvfb with
# the reference service running and scans it as the special folder Documents, clicking Start, in two cases:
# every file inside the daily-backup period, and none. For each case it prints the driver's figures (the
# share of the user-interface thread spent painting among them), the ratios to
# `find TREE -xdev -printf '%s %p\n'`, `ncdu -x -o- TREE` and `gdu -n -p TREE` timed in the same run (warm
# cache, best of three), the user-interface thread's CPU per file of the tree and the part of it spent in
# statx. That part is sampled by `perf record` (CPU clock, with call chains) on the user-interface thread
# during the scan alone: the samples whose call chain passes through statx, in the kernel or its C library
# wrapper, among all of that thread's samples.
#
#   bench/scan-window.sh [--files N] [--timeout SECONDS] [--case all|none] [--tree TREE | --folder | --root]
#
# --files    size of the generated tree (default 200000) or folder (default 400000)
# --timeout  seconds after which the driver clicks Stop (default 1800; fractions too); the case then reports a time-out
# --case     run only that case (default both)
# --tree     scan an existing tree instead of generating one
# --folder   scan one generated folder of files, as a person with a huge download or camera folder has
# --root     scan the whole computer's root file system ("/"), as a person who backs up everything does
set -euo pipefail
cd "$(dirname "$0")/.."

files=
timeout=1800
cases=(all none)
tree=
shape=tree
while (($#)); do
  case $1 in
  --files) files=$2 ;;
  --timeout) timeout=$2 ;;
  --case) cases=("$2") ;;
  --tree) tree=$2 ;;
  --folder | --root)
    shape=${1#--}
    shift
    continue
    ;;
  *)
    echo "usage: bench/scan-window.sh [--files N] [--timeout SECONDS] [--case all|none] [--tree TREE | --folder | --root]" >&2
    exit 2
    ;;
  esac
  shift 2
done

missing=()
command -v xvfb-run >/dev/null || missing+=(xvfb)
command -v gdu >/dev/null || missing+=(gdu)
command -v ncdu >/dev/null || missing+=(ncdu)
command -v perf >/dev/null || missing+=(linux-perf)
if ((${#missing[@]})); then
  echo "Installing ${missing[*]}"
  sudo=()
  [ "$(id -u)" -eq 0 ] || sudo=(sudo)
  "${sudo[@]}" apt-get update
  DEBIAN_FRONTEND=noninteractive "${sudo[@]}" apt-get install -y --no-install-recommends "${missing[@]}"
fi

build_dir=${QUORVANE_BUILD_DIR:-build}
[ -d "$build_dir" ] || scripts/setup
cmake --build "$build_dir" --target scan_window_driver scan_driver quorvane-service bundle_pictures >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
if [ "$shape" = root ]; then
  tree=/
elif [ "$shape" = folder ]; then
  tree="$work/folder"
  "$build_dir/scan_driver" make-folder "$tree" "${files:-400000}"
elif [ -z "$tree" ]; then
  tree="$work/tree"
  "$build_dir/scan_driver" make "$tree" "${files:-200000}"
fi
tree=$(realpath "$tree")

# A home of its own whose Documents folder is the tree.
home="$work/home"
mkdir -p "$home/.config"
printf 'XDG_DOCUMENTS_DIR="%s"\n' "$tree" >"$home/.config/user-dirs.dirs"

now() { date +%s.%N; }

# The best wall time of three runs of a command, output discarded.
best_of_three() {
  local best= start seconds
  for _ in 1 2 3; do
    start=$(now)
    "$@" >/dev/null 2>&1 || true
    seconds=$(awk -v a="$start" -v b="$(now)" 'BEGIN { print b - a }')
    best=$(awk -v a="$best" -v b="$seconds" 'BEGIN { print (a == "" || b < a) ? b : a }')
  done
  echo "$best"
}

# Each walker stays on the tree's own file system, as the scan does.
find "$tree" -xdev -printf '%s %p\n' >/dev/null 2>&1 || true # warm the cache
find_seconds=$(best_of_three find "$tree" -xdev -printf '%s %p\n')
ncdu_seconds=$(best_of_three ncdu -x -o- "$tree")
gdu_seconds=$(best_of_three gdu -n -p -x "$tree")
tree_files=$(find "$tree" -xdev -type f 2>/dev/null | wc -l)
echo "shape $shape"
echo "tree $tree"
echo "tree_files $tree_files"
printf 'find_seconds %.3f\nncdu_seconds %.3f\ngdu_seconds %.3f\n' "$find_seconds" "$ncdu_seconds" "$gdu_seconds"

# Whether perf can sample here; where it cannot (a kernel or container that forbids it) the statx share is
# not measured.
profiling=
perf record -q -e cpu-clock -g -o "$work/probe.perf" true >/dev/null 2>&1 && profiling=1

# The samples of one thread in a profile, and how many of them passed through statx: "SAMPLES STATX".
statx_samples() {
  perf script -i "$1" --tid "$2" -F tid,ip,sym 2>/dev/null | awk '
    NF == 0 { if (open) { samples++; statx += hit } open = 0; hit = 0; next }
    { open = 1 }
    $2 == "statx" || $2 ~ /^__(se|x64|do)_sys_statx$/ { hit = 1 }
    END { if (open) { samples++; statx += hit } printf "%d %d\n", samples, statx }'
}

result=0
for daily in "${cases[@]}"; do
  echo
  status=0
  profiler=()
  control=()
  if [ -n "$profiling" ]; then
    rm -f "$work/perf.control" "$work/perf.ack"
    mkfifo "$work/perf.control" "$work/perf.ack"
    exec {control_fd}<>"$work/perf.control" {ack_fd}<>"$work/perf.ack"
    profiler=(perf record -q -e cpu-clock -F 1999 -g -D -1 --control "fd:$control_fd,$ack_fd" -o "$work/$daily.perf" --)
    control=(--perf-control "$work/perf.control,$work/perf.ack")
  fi
  HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=xcb \
    "${profiler[@]}" timeout "$(awk -v t="$timeout" 'BEGIN { print t + 300 }')" xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build_dir/scan_window_driver" --daily "$daily" --timeout "$timeout" --tree "$tree" "${control[@]}" \
    >"$work/$daily.out" 2>"$work/$daily.log" || status=$?
  cat "$work/$daily.out"
  samples="0 0"
  if [ -n "$profiling" ]; then
    exec {control_fd}>&- {ack_fd}>&-
    ui_thread=$(awk '$1 == "ui_thread_id" { print $2 }' "$work/$daily.out")
    [ -z "$ui_thread" ] || samples=$(statx_samples "$work/$daily.perf" "$ui_thread")
    rm -f "$work/$daily.perf"
  fi
  if ((status)); then
    echo "driver exit status $status; its last messages:"
    tail -n 5 "$work/$daily.log"
    ((result)) || result=$status
  fi
  awk -v f="$find_seconds" -v n="$ncdu_seconds" -v g="$gdu_seconds" -v d="$daily" -v shape="$shape" \
    -v files="$tree_files" -v samples="${samples% *}" -v statx="${samples#* }" '
    $1 == "scan_seconds" { s = $2 }
    $1 == "ui_thread_cpu_seconds" { ui = $2 }
    $1 == "bytes_per_row_beyond_path" { b = $2 }
    $1 == "elapsed_shown_behind_clock_seconds" { lag = $2 }
    $1 == "paint_share_of_ui_thread" { p = $2 }
    END {
      if (s == "") exit
      printf "ratio_to_find %.2f\nratio_to_ncdu %.2f\nratio_to_gdu %.2f\n", s / f, s / n, s / g
      perFile = files ? ui / files * 1e6 : 0
      printf "ui_thread_cpu_per_file_us %.2f\n", perFile
      if (samples > 0) {
        printf "ui_thread_samples %d\nstatx_share_of_ui_thread %.3f\n", samples, statx / samples
        printf "statx_per_file_us %.2f\n", perFile * statx / samples
      } else {
        print "statx_share_of_ui_thread unmeasured (perf cannot sample here)"
      }
      if (shape == "root") target = 2.0
      else if (shape == "tree") target = d == "all" ? 1.0 : 0.7
      if (target) printf "check_at_most_%.1f_times_find %s\n", target, s / f <= target ? "yes" : "no"
      if (shape != "tree") printf "check_at_most_1.3_times_find %s\n", s / f <= 1.3 ? "yes" : "no"
      printf "check_paint_at_most_a_tenth %s\n", p <= 0.1 ? "yes" : "no"
      printf "check_at_most_200_bytes_per_row %s\n", b <= 200 ? "yes" : "no"
      if (s > 60) printf "check_elapsed_within_1_second %s\n", (lag != "" && lag >= -1 && lag <= 1) ? "yes" : "no"
    }' "$work/$daily.out"
done
exit "$result"
