#!/bin/sh
# Builds everything and runs every test.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
# A folder of its own, with light optimisation and no debug information: the
# tests compile in about half the time they take with RelWithDebInfo's flags.
flags="-Og -DNDEBUG"
cmake -S . -B build-check -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="$flags" -DCMAKE_C_FLAGS_RELWITHDEBINFO="$flags"
cmake --build build-check
ctest --test-dir build-check --output-on-failure -j "$(nproc)"
