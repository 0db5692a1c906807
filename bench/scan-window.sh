#!/usr/bin/env bash
# Scan benchmark in the real window: makes the synthetic tree of bench/scan.sh (200,000 files in 20,000
# folders unless told otherwise), then shows the main window on Xvfb with the reference service running and
# scans the tree as the special folder Documents, clicking Start, in two cases: every file inside the
# daily-backup period, and none. For each case it prints the driver's figures (the share of the
# user-interface thread spent painting among them) and the ratios to `find TREE -xdev -printf '%s %p\n'`,
# `ncdu -x -o- TREE` and `gdu -n -p TREE` timed in the same run (warm cache, best of three).
#
#   bench/scan-window.sh [--files N] [--timeout SECONDS] [--case all|none] [--tree TREE | --root]
#
# --files    size of the generated tree (default 200000)
# --timeout  seconds after which the driver clicks Stop (default 1800); the case then reports a time-out
# --case     run only that case (default both)
# --tree     scan an existing tree instead of generating one
# --root     scan the whole computer's root file system ("/"), as a person who backs up everything does
set -euo pipefail
cd "$(dirname "$0")/.."

files=200000
timeout=1800
cases=(all none)
tree=
while (($#)); do
  case $1 in
  --files) files=$2 ;;
  --timeout) timeout=$2 ;;
  --case) cases=("$2") ;;
  --tree) tree=$2 ;;
  --root)
    tree=/
    shift
    continue
    ;;
  *)
    echo "usage: bench/scan-window.sh [--files N] [--timeout SECONDS] [--case all|none] [--tree TREE | --root]" >&2
    exit 2
    ;;
  esac
  shift 2
done

missing=()
command -v xvfb-run >/dev/null || missing+=(xvfb)
command -v gdu >/dev/null || missing+=(gdu)
command -v ncdu >/dev/null || missing+=(ncdu)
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
if [ -z "$tree" ]; then
  tree="$work/tree"
  "$build_dir/scan_driver" make "$tree" "$files"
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
echo "tree $tree"
echo "tree_files $(find "$tree" -xdev -type f 2>/dev/null | wc -l)"
printf 'find_seconds %.3f\nncdu_seconds %.3f\ngdu_seconds %.3f\n' "$find_seconds" "$ncdu_seconds" "$gdu_seconds"

result=0
for daily in "${cases[@]}"; do
  echo
  status=0
  HOME="$home" XDG_CONFIG_HOME="$home/.config" QT_QPA_PLATFORM=xcb \
    timeout $((timeout + 300)) xvfb-run -a -s "-screen 0 1280x1024x24" \
    "$build_dir/scan_window_driver" --daily "$daily" --timeout "$timeout" --tree "$tree" \
    >"$work/$daily.out" 2>"$work/$daily.log" || status=$?
  cat "$work/$daily.out"
  if ((status)); then
    echo "driver exit status $status; its last messages:"
    tail -n 5 "$work/$daily.log"
    ((result)) || result=$status
  fi
  awk -v f="$find_seconds" -v n="$ncdu_seconds" -v g="$gdu_seconds" -v d="$daily" -v whole="$([ "$tree" = / ] && echo 1)" '
    $1 == "scan_seconds" { s = $2 }
    $1 == "bytes_per_row_beyond_path" { b = $2 }
    $1 == "elapsed_shown_behind_clock_seconds" { lag = $2 }
    $1 == "paint_share_of_ui_thread" { p = $2 }
    END {
      if (s == "") exit
      printf "ratio_to_find %.2f\nratio_to_ncdu %.2f\nratio_to_gdu %.2f\n", s / f, s / n, s / g
      target = whole ? 2.0 : (d == "all" ? 1.0 : 0.7)
      printf "check_at_most_%.1f_times_find %s\n", target, s / f <= target ? "yes" : "no"
      printf "check_paint_at_most_a_tenth %s\n", p <= 0.1 ? "yes" : "no"
      printf "check_at_most_200_bytes_per_row %s\n", b <= 200 ? "yes" : "no"
      if (s > 60) printf "check_elapsed_within_1_second %s\n", (lag != "" && lag >= -1 && lag <= 1) ? "yes" : "no"
    }' "$work/$daily.out"
done
exit "$result"
