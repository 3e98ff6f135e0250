#!/usr/bin/env bash
# Configures and builds into build/ (RelWithDebInfo). Extra arguments go to cmake's configure step.
set -euo pipefail
here="$(cd "$(dirname "$0")/.." && pwd)"
bash "$here/scripts/deps.sh"
jobs="$(nproc 2>/dev/null || echo 2)"
if [ ! -f "$here/build/build.ninja" ]; then
  cmake -S "$here" -B "$here/build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@"
fi
cmake --build "$here/build" -j "$jobs"
