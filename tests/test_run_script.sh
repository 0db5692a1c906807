#!/usr/bin/env bash
# Runs scripts/run as a person does, on the build folder $QUORVANE_BUILD_DIR: several copies, each in a process
# group of its own as from a terminal of its own, ended by their program quitting or by signals. The copies run
# on a loopback of their own, where the service's fixed port is free, in a process namespace of their own, where
# no other program or service is seen, and on a fresh application folder laid over the build's, whose binaries
# stay.
set -euo pipefail
source_dir=$(cd "$(dirname "$0")/.." && pwd)
build_dir=$(cd "${QUORVANE_BUILD_DIR:?names the build folder}" && pwd)

if [ "${1:-}" != inside ]; then
  namespaces=(--net --mount --pid --fork --mount-proc --kill-child)
  if [ "$(id -u)" -ne 0 ]; then
    namespaces=(--user --map-root-user "${namespaces[@]}")
  fi
  if ! unshare "${namespaces[@]}" true 2>/dev/null; then
    echo "SKIP   : test_run_script needs a loopback of its own: root, or user namespaces"
    exit 0
  fi
  exec unshare "${namespaces[@]}" bash "$0" inside
fi

app_dir=$build_dir/app
scratch=$(mktemp -d)
ip link set lo up
mkdir "$scratch/Quorvane"
mount --bind "$app_dir/Quorvane" "$scratch/Quorvane"
mount --rbind "$scratch" "$app_dir"
# The build's binaries are bound into the scratch folder: it is removed only once they are no longer there.
trap 'umount -Rl "$app_dir" && umount -l "$scratch/Quorvane" && rm -rf "$scratch"' EXIT
export QT_QPA_PLATFORM=offscreen
cd "$source_dir"

fail() {
  {
    echo "FAIL!  : test_run_script $*"
    for log in "$scratch"/*.out; do
      echo "== $log" && cat "$log"
    done
  } >&2
  exit 1
}

wait_for() {
  local deadline=$((SECONDS + 120))
  until "${@:2}"; do
    [ "$SECONDS" -lt "$deadline" ] || fail "waited in vain for $1"
    sleep 0.05
  done
}

declare -A copy_pid
# Started in the background, a command ignores SIGINT; one started from a terminal does not.
start_copy() {
  setsid env --default-signal=INT scripts/run >"$scratch/$1.out" 2>&1 &
  copy_pid[$1]=$!
  wait_for "the program of copy $1" program_of "$1" >/dev/null
}

program_of() {
  pgrep -P "${copy_pid[$1]}" -x quorvane-bin
}

expect_end() {
  local status=0
  wait "${copy_pid[$1]}" 2>/dev/null || status=$?
  [ "$status" -eq "$2" ] || fail "copy $1 ended with status $status instead of $2"
}

page_served() {
  (
    exec 3<>/dev/tcp/127.0.0.1/8765
    printf 'GET /quorvane/ads/PAGE0.HTM HTTP/1.0\r\n\r\n' >&3
    read -r _ status _ <&3
    [ "$status" = 200 ]
  ) 2>/dev/null
}

expect_nothing_left() {
  ! pgrep -x quorvane-bin >/dev/null || fail "a program is left after $1"
  ! pgrep -x quorvane-servic >/dev/null || fail "a service is left after $1"
  [ ! -e "$app_dir/service.pid" ] || fail "the service's pid file is left after $1"
}

# The first copy's terminal is closed (its process group hung up) while the second, which uses the first one's
# service, runs; then the second quits, as closing its window does, and stops the service.
start_copy first
page_served || fail "the first copy's service does not serve its pages"
start_copy second
grep -q "already running" "$scratch/second.out" || fail "the second copy did not use the first one's service"
kill -HUP -- -"${copy_pid[first]}"
expect_end first 129
page_served || fail "the service stopped with the first copy while the second runs"
kill -TERM "$(program_of second)"
expect_end second 0
expect_nothing_left "the last copy"
! grep -q ERR_CONNECTION_REFUSED "$app_dir/Err.log" 2>/dev/null || fail "a copy's pages failed to load"

# A copy started while the last one stops the service waits for it, then starts a service of its own. This
# test stands in for that last copy: it holds the copies' lock alone and its service answers until it lets go.
"$build_dir/quorvane-service" --root service/root --http-port 8765 >/dev/null &
stopped_service=$!
wait_for "the stand-in service" page_served
exec {copies_lock}>>"$app_dir/copies.lock"
flock -x "$copies_lock"
setsid env --default-signal=INT scripts/run >"$scratch/waiting.out" 2>&1 {copies_lock}>&- &
copy_pid[waiting]=$!
wait_for "the copy to wait for the last one" pgrep -P "${copy_pid[waiting]}" -x flock >/dev/null
kill -TERM "$stopped_service"
wait "$stopped_service" || true
exec {copies_lock}>&-
wait_for "the program of the waiting copy" program_of waiting >/dev/null
page_served || fail "the copy started during the stop has no service"
! grep -q "already running" "$scratch/waiting.out" || fail "the copy took the stopping service for its own"
kill -TERM "$(program_of waiting)"
expect_end waiting 0
expect_nothing_left "the copy started during the stop"

# A quit signal to the script ends its program and its service, then the script by the same signal.
for signal in TERM INT HUP; do
  start_copy "$signal"
  kill -"$signal" "${copy_pid[$signal]}"
  expect_end "$signal" $((128 + $(kill -l "$signal")))
  expect_nothing_left "SIG$signal"
done
echo "PASS   : test_run_script"
