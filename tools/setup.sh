#!/usr/bin/env bash
# One-step set-up for a fresh Debian 12 machine.
#   tools/setup.sh play   installs what is missing, builds, makes the game directory and starts launch
#   tools/setup.sh test   installs what is missing, builds and runs every test
#   tools/setup.sh fuzz   installs clang, builds the libFuzzer targets in build-fuzz (not run)
# Environment: BUILD_DIR (default build), QUARN_SANITIZE=1 for an ASan/UBSan build, QUARN_FUZZ=1 to
# build with clang and make the fuzz targets libFuzzer executables (their replay tests run through
# libFuzzer), JOBS.
set -euo pipefail

here=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
mode=${1:-}
build=${BUILD_DIR:-$here/build}
# Compile jobs: one a core this process may run on (nproc follows taskset), but no more than the
# memory holds at about 2 GiB a job.
cores=$(nproc)
mem_jobs=$(( $(awk '/^MemAvailable:/ {print $2}' /proc/meminfo) / (2 * 1024 * 1024) ))
[ "$mem_jobs" -lt 1 ] && mem_jobs=1
jobs=${JOBS:-$(( cores < mem_jobs ? cores : mem_jobs ))}

# xvfb, xdotool and imagemagick: the tests that use the programs as a person does run them on
# their own X server with real pointer and key events, and take screenshots. The OpenGL
# run-times (no development headers) serve the graphics library's OpenGL drivers headless.
packages=(build-essential cmake ninja-build pkg-config libsdl2-dev libjpeg62-turbo-dev libpng-dev
          libgtest-dev libgmock-dev googletest libbenchmark-dev zlib1g-dev
          lld xvfb xdotool imagemagick
          libgl1 libglu1-mesa libegl1 libegl-mesa0 libgl1-mesa-dri)

if [ "$mode" = fuzz ] || [ "${QUARN_FUZZ:-0}" = 1 ]; then packages+=(clang libclang-rt-14-dev); fi

install_missing() {
  local missing=()
  for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "setup: installing ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo=sudo
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq "${missing[@]}"
}

configure_and_build() {
  local extra=()
  [ "${QUARN_SANITIZE:-0}" = 1 ] && extra+=(-DQUARN_SANITIZE=ON -DCMAKE_BUILD_TYPE=Debug -DQUARN_BENCH=OFF)
  if [ "${QUARN_FUZZ:-0}" = 1 ]; then
    extra+=(-DQUARN_FUZZ=ON -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++)
  fi
  cmake -S "$here" -B "$build" -G Ninja "${extra[@]}" >/dev/null
  cmake --build "$build" -j "$jobs"
}

case "$mode" in
  play)
    install_missing
    configure_and_build
    if [ ! -x "$build/game/launch" ]; then
      echo "setup: the game directory $build/game has no launch program yet; nothing to start." >&2
      exit 1
    fi
    cd "$build/game"
    exec ./launch "${@:2}"
    ;;
  test)
    install_missing
    configure_and_build
    cd "$build"
    # The tests that compute take one of as many "cpu" slots as there are cores; those that mostly
    # wait (programs on a real X server at a person's pace) take "waits" slots, two a core, and
    # run alongside (their test folders name them).
    waits=$(( 2 * cores ))
    # Under the sanitizers, leaks inside system libraries are not reported (tests/lsan.supp); the
    # programs the tests start inherit this.
    if [ "${QUARN_SANITIZE:-0}" = 1 ]; then
      export LSAN_OPTIONS="suppressions=$here/tests/lsan.supp${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
    fi
    printf '{"version": {"major": 1, "minor": 0}, "local": [{"cpu": [{"id": "0", "slots": %d}], "waits": [{"id": "0", "slots": %d}]}]}\n' \
      "$cores" "$waits" > ctest-resources.json
    SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy ctest --output-on-failure -j $(( cores + waits )) \
      --resource-spec-file ctest-resources.json
    ;;
  fuzz)
    install_missing
    fuzz_build=${BUILD_DIR:-$here/build-fuzz}
    CC=clang CXX=clang++ cmake -S "$here" -B "$fuzz_build" -G Ninja -DQUARN_FUZZ=ON -DQUARN_BENCH=OFF >/dev/null
    cmake --build "$fuzz_build" -j "$jobs" --target fuzz_targets
    ;;
  *)
    echo "usage: tools/setup.sh play|test|fuzz" >&2
    exit 2
    ;;
esac
