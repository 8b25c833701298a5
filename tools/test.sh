#!/bin/sh
# Builds everything and runs every test.
set -e
here=$(cd "$(dirname "$0")/.." && pwd)
cd "$here"
cmake -S . -B build-check -G Ninja -DCMAKE_BUILD_TYPE=Check
cmake --build build-check
ctest --test-dir build-check --output-on-failure -j "$(nproc)"
